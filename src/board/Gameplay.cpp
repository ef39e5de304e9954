/*
 * Defines the single rules table, all zero until the game world's readers fill it.
 */
#include "board/Gameplay.h"

Gameplay g_gameplay;
