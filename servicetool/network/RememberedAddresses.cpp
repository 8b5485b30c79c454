/*
 * Keeps a single list for the whole program in a function-local static, built on first use;
 * callers of rememberedAddresses see later changes through the reference.
 */
#include "servicetool/network/RememberedAddresses.h"

namespace Module3 {

namespace {
QStringList& addresses()
{
  static QStringList list;
  return list;
}
} // namespace

void rememberAddress(const QString& address)
{
  if (!addresses().contains(address, Qt::CaseSensitive))
    addresses().append(address);
}

const QStringList& rememberedAddresses() { return addresses(); }

void forgetRememberedAddresses() { addresses().clear(); }

} // namespace Module3
