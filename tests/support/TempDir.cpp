/*
 * Gives a test a temporary folder removed with the object.
 */
#include "TempDir.h"

TempDir::TempDir() { dir_.setAutoRemove(true); }
