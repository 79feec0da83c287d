// A component and the objects it holds written as form text, the way form files store them:
//   object Name: TClassName
//     Property = Value
//     Persistent.Property = Value
//     object Child: TChildClass
//       ...
//     end
//   end
// The published properties come from the property registry in declaration order; strings are
// quoted (a quote doubled, characters outside printable ASCII as #<code>), numbers in the
// invariant format, enumerations and Booleans by identifier, references to components by name,
// and a persistent value's own properties under its property's name. Events are left out (this
// platform has no method names to write). The children are an FMX object's stored children and,
// for any component, the components it owns that are no FMX objects.
#pragma once

#include "platform/rtl/SysObjects.h"
#include "platform/rtl/SysString.h"

namespace fmx {

String WriteFormText(TComponent& component);

}  // namespace fmx
