// The scale addresses met during this run (typed into an address dialog or
// found by discovery). Both address dialogs offer them in their drop-down
// lists; the list is neither limited nor saved.
#pragma once

#include <QStringList>

namespace Module3 {

// Appends the address unless an entry equals it exactly (letter case included).
void rememberAddress(const QString& address);
const QStringList& rememberedAddresses();
// A fresh run's empty list (tests).
void forgetRememberedAddresses();

} // namespace Module3
