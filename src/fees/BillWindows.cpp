/*
 * Passes the registration of the bill windows on to RegisterBillWindow.
 */
#include "BillWindows.h"

#include "frmFeeResultVirtualAcct.h"

void RegisterBillWindows()
{
    RegisterBillWindow();
}
