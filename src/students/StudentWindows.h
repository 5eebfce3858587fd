#pragma once
// Registers the student record, leaving, return, search and list windows with the program dispatch.
void RegisterStudentWindows();
