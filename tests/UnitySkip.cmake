# Test units compiled on their own rather than in a batch: their helpers, fixtures or
# using-directives share names with other units' (each is fine alone, ambiguous together).
set(LUMETRIX_TESTS_ALONE
    base/utils/uTiLoggerTest.cpp
    fmx/base/uFMXUtilsTest.cpp
    fmx/base/uTiExtraInfoUtilsTest.cpp
    fmx/base/uTiFormAdapterTest.cpp
    fmx/base/uTifmxButtonTest.cpp
    fmx/base/uTifmxCheckBoxTest.cpp
    fmx/base/uTifmxComboEditModelTest.cpp
    fmx/base/uTifmxComboEditTest.cpp
    fmx/base/uTifmxComboListTest.cpp
    fmx/base/uTifmxEditStyleControlTest.cpp
    fmx/base/uTifmxHelpButtonTest.cpp
    fmx/base/uTifmxLoggingUtilsTest.cpp
    fmx/base/uTifmxMultiControlGroupTest.cpp
    fmx/base/uTifmxPlatformHooksWinTest.cpp
    fmx/base/uTifmxPopupCommonTest.cpp
    fmx/base/uTifmxPresentedScrollBoxTest.cpp
    fmx/base/uTifmxUIAutomationTest.cpp
    platform/fmx/CanvasTest.cpp
    platform/fmx/EditTest.cpp
    platform/fmx/PublishedPropertiesTest.cpp
    platform/fmx/ShapesTest.cpp
    platform/fmx/sdl/SdlPlatformTest.cpp
    platform/rtl/SysIniFilesTest.cpp
)
