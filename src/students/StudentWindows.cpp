#include "StudentWindows.h"

#include "ProgramDispatch.h"

void RegisterStudentWindows()
{
}
