#pragma once
// Registers the bank slip and school fee slip windows with the program dispatch.
void RegisterSlipWindows();
