#pragma once
// Registers the collection-channel window under Report_12 to Report_16 and the fee-item window
// under Report_21 with the program dispatch.
void RegisterChannelReportWindows();
