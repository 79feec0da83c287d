#include "fmx/base/uTiControlLoggingUtils.h"

#include "platform/fmx/core/FmxRoot.h"

String ObjectLogName(TObject* aObject) {
  if (!aObject) return u"nil";
  // Only components have names and only FMX objects style names: anything else is named by
  // its class rather than read as what it is not.
  if (auto* component = dynamic_cast<TComponent*>(aObject); component && !component->Name().empty())
    return component->Name();
  if (auto* object = dynamic_cast<fmx::TFmxObject*>(aObject); object && !object->StyleName().empty())
    return object->StyleName() + u":" + aObject->ClassName();
  return aObject->ClassName();
}

fmx::TFmxObject* ControlObject(fmx::IControl* aControl) { return aControl ? aControl->GetObject() : nullptr; }

TObject* ControlRootObject(fmx::IControl* aControl) {
  fmx::TFmxObject* object = ControlObject(aControl);
  return object ? object->Root() : nullptr;
}
