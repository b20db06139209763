# JUCE is compiled twice in all: once inside the plug-in's shared code (the processor side, which
# the plug-in module, the in-process tests and the leader program link) and once in
# marelo_hote (the hosting side, which loads the built VST3 or LV2 bundle in tests and tools).

find_package(PkgConfig REQUIRED)
# Debian's JUCE uses the system codecs and image libraries instead of its bundled copies.
pkg_check_modules(MARELO_CODECS REQUIRED IMPORTED_TARGET
    flac vorbis vorbisfile vorbisenc ogg libpng libjpeg zlib)

set(MARELO_JUCE_DEFINITIONS
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_SILENCE_XCODE_15_LINKER_WARNING=1
    # Tests and tools run the message loop for a bounded time (runDispatchLoopUntil).
    JUCE_MODAL_LOOPS_PERMITTED=1)

# Makes a JUCE-compiling static library usable by other targets without compiling JUCE again:
# its include directories and definitions are exported, its module sources are not.
function(marelo_export_juce_usage target)
    target_include_directories(${target} SYSTEM PUBLIC "${JUCE_MODULES_DIR}")
    target_compile_definitions(${target} INTERFACE $<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>)
endfunction()

# Hosting side: loads VST3 and LV2 bundles, reads and writes audio files.
add_library(marelo_hote STATIC)
marelo_sans_durcissement(marelo_hote)
target_link_libraries(marelo_hote
    PRIVATE
        juce::juce_audio_utils
        juce::juce_audio_formats
        juce::juce_audio_processors
        juce::juce_gui_basics
        juce::juce_events
        juce::juce_core
    PUBLIC
        juce::juce_recommended_config_flags
        PkgConfig::MARELO_CODECS)
target_compile_definitions(marelo_hote PUBLIC
    ${MARELO_JUCE_DEFINITIONS}
    JUCE_PLUGINHOST_VST3=1
    JUCE_PLUGINHOST_LV2=1
    JUCE_STANDALONE_APPLICATION=1
    JUCE_USE_FLAC=1
    JUCE_USE_OGGVORBIS=1
    JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
    $<$<CONFIG:Debug>:DEBUG=1 _DEBUG=1>)
set_target_properties(marelo_hote PROPERTIES POSITION_INDEPENDENT_CODE ON)
marelo_export_juce_usage(marelo_hote)

# The VST3 wrapper's mends (a patched copy of the modules it compiles from) and the module's exports.
include(CorrectifsJuce)
include(ModuleDiscret)
# The product's layers, each compiled apart with only the headers it may see.
include(Couches)
