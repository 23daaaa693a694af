// Linked into the test programs that show web pages when they are built with the address sanitizer. The browser
// engine (Chromium in libQt6WebEngineCore) is not built with it: it frees some objects with a size other than the
// one they were made with, which the sanitizer would report as ours, and its helper processes, started from this
// one, must not insist on the sanitizer's runtime coming first.
extern "C" const char* __asan_default_options() {
    return "new_delete_type_mismatch=0:verify_asan_link_order=0";
}
