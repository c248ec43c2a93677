/*
 * Keeps the installed set, all null until a scope installs one.
 */
#include "app/app_services.h"

AppServices AppServices::sCurrent;

const AppServices& AppServices::current() { return sCurrent; }
