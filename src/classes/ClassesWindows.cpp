#include "ClassesWindows.h"

#include "ProgramDispatch.h"

void RegisterClassesWindows()
{
}
