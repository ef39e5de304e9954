// Pictures the board's records refer to, made by the application's image
// manager (which keeps them). Without an application (tools, tests) there are none.
#pragma once

#include <string>

class engImage;

engImage* LoadBoardImage(const std::string& name);
engImage* LoadBoardImage(const std::wstring& name);
// Gives a picture back to the manager that made it (or deletes it) and clears the pointer.
void FreeBoardImage(engImage*& image);
