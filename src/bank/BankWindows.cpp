/*
 * Ties the name of each bank window, as text, to a factory that builds that window for a given
 * parent.
 */
#include "BankWindows.h"

#include "AuthImport.h"
#include "CardFileImport.h"
#include "EBillUpload.h"
#include "PdfDownload.h"
#include "ProgramDispatch.h"
#include "StudentFile.h"
#include "frmFeeReceiveVirtualAcct.h"

namespace {
template <typename W>
void Register(const char* name)
{
    // The lambda captures nothing, so it stays valid after Register returns; the names are plain
    // ASCII, which Latin-1 covers.
    RegisterWindow(QString::fromLatin1(name), [](QWidget* parent) -> QDialog* { return new W(parent); });
}
}  // namespace

void RegisterBankWindows()
{
    Register<frmFeeReceiveVirtualAcct>("frmFeeReceiveVirtualAcct");
    Register<frmStudentUpload>("frmStudentUpload");
    Register<frmStudentDownLoad>("frmStudentDownLoad");
    Register<frmFeeResultUpload>("frmFeeResultUpload");
    Register<frmFeeResultDownLoad>("frmFeeResultDownLoad");
    Register<frmFeeReceiveDownLoad>("frmFeeReceiveDownLoad");
    Register<frmFeePdfDownload>("frmFeePdfDownload");
}
