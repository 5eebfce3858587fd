#pragma once
// Small preparations of the data and the look at every login.
#include <QString>
#include <functional>

// Path of a partner picture (<root>/Kestova/<file>) when it exists, else "".
QString BrandPicturePath(const QString& file);

// Bank settings: AMT_ST 1 becomes 0, the post office's CORP_AMT becomes 15; seeds the
// reserved fee item "00A"; gives Admin the rights of the newer programs (registerForAdmin).
void NormaliseBankSettings(const std::function<void(const QString&)>& registerForAdmin);
// gHasOvraCode: the Ovra bank has a collection code.
void DetectSecondBank();
// Marks ended every open class whose end date has passed.
void CloseExpiredClasses();
