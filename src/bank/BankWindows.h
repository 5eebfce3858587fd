#pragma once
// Registers the bank file windows with the program dispatch.
void RegisterBankWindows();
