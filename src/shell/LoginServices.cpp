/*
 * Holds the one LoginServices object, built at the first call.
 */
#include "LoginServices.h"

LoginServices& Services()
{
    static LoginServices services;
    return services;
}
