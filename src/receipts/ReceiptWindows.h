#pragma once
// Registers the receipt windows with the program dispatch.
void RegisterReceiptWindows();
