// Plugs the image manager and the sound cache into the application shell,
// which sits below them. The game's entry point calls this before it
// creates its application object.
#pragma once

void engInstallAppServices();
