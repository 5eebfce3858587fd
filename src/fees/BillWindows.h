#pragma once
// Registers the virtual-account bill window and its dialogs with the program dispatch.
void RegisterBillWindows();
