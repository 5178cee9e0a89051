// The display check on Windows, where there is nothing to check: a Windows
// session always has its desktop, and a DISPLAY variable, which Wine passes
// on from Linux, names nothing here.
#include "DisplayCheck.h"

DisplayCheck::DisplayCheck(int, char *[])
{
}

void DisplayCheck::Opened()
{
}
