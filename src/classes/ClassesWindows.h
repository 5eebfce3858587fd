#pragma once
// Registers the class, enrolment and promotion windows with the program dispatch.
void RegisterClassesWindows();
