// The link interface of the system-data items.
#include "convert/systemxml/SystemXmlLink.h"

namespace sysxml {

ISystemXmlLink::~ISystemXmlLink() = default;

} // namespace sysxml
