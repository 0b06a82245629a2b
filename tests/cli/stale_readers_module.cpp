// A readers' module of another version, which the programs must refuse
// however willing its entry point is.
#include <cstring>

#include "readers/readers_abi.h"

extern "C" {

__attribute__((visibility("default"))) extern const int veltrana_readers_abi;
const int veltrana_readers_abi = VELTRANA_READERS_ABI + 1;

__attribute__((visibility("default"))) int veltrana_read_document(int, const char*, size_t, VeltranaReaderSink sink,
                                                                  void* context) {
    const char* text = "stale text\r\n";
    sink(context, text, std::strlen(text));
    return VELTRANA_READ_OK;
}

}  // extern "C"
