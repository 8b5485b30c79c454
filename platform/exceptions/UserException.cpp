/*
 * Lets callers throw the user exception through a plain function call.
 */
#include "platform/exceptions/UserException.h"

TZ_IMPLEMENT_DYNAMIC(CUserException, CException)

CUserException::~CUserException() = default;

void AfxThrowUserException() { throw CUserException(); }
