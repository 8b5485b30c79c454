#include "app/network/CommsPlatform.h"

int IsModemActive()
{
  return 0;
}

bool IsWinsock2Present()
{
  return true;
}
