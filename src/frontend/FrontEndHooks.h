// What the application needs of the front end: its main menu and its logo.
#pragma once

#include "world/MyApp.h"

MyAppHooks FrontEndHooks();
