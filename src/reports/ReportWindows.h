#pragma once
// Registers the report windows with the program dispatch.
void RegisterReportWindows();
