// Desktop settings read through GSettings: a schema or key the machine lacks gives no answer
// instead of GSettings' abort, and a Boolean key is read from the store it is given.
#define G_SETTINGS_ENABLE_BACKEND
#include <gio/gio.h>
#include <gio/gsettingsbackend.h>
#include <gtest/gtest.h>

#include "platform/fmx/sdl/SdlDesktopSettings.h"

namespace fmx {
namespace {

bool GnomeSchemaInstalled() {
  GSettingsSchemaSource* source = g_settings_schema_source_get_default();
  GSettingsSchema* schema = source ? g_settings_schema_source_lookup(source, GnomeInterfaceSchema, TRUE) : nullptr;
  if (schema) g_settings_schema_unref(schema);
  return schema != nullptr;
}

TEST(SdlDesktopSettingsTest, AMissingSchemaOrKeyGivesNoAnswer) {
  EXPECT_EQ(ReadDesktopFlag("org.lumetrix.no-such-schema", GnomeAnimationsKey), std::nullopt);
  if (!GnomeSchemaInstalled()) GTEST_SKIP() << "GNOME's desktop schemas are not installed";
  EXPECT_EQ(ReadDesktopFlag(GnomeInterfaceSchema, "no-such-key"), std::nullopt);
  EXPECT_EQ(ReadDesktopFlag(GnomeInterfaceSchema, "gtk-theme"), std::nullopt) << "a text key is no flag";
}

TEST(SdlDesktopSettingsTest, ReadsTheAnimationFlagFromTheGivenStore) {
  if (!GnomeSchemaInstalled()) GTEST_SKIP() << "GNOME's desktop schemas are not installed";
  GSettingsBackend* store = g_memory_settings_backend_new();
  GSettingsSchema* schema =
      g_settings_schema_source_lookup(g_settings_schema_source_get_default(), GnomeInterfaceSchema, TRUE);
  GSettings* writer = g_settings_new_full(schema, store, nullptr);
  for (bool on : {false, true, false}) {
    ASSERT_TRUE(g_settings_set_boolean(writer, GnomeAnimationsKey, on));
    EXPECT_EQ(ReadDesktopFlag(GnomeInterfaceSchema, GnomeAnimationsKey, store), std::optional<bool>(on));
  }
  g_object_unref(writer);
  g_settings_schema_unref(schema);
  g_object_unref(store);
}

}  // namespace
}  // namespace fmx
