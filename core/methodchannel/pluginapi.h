/* The function interface between the host runner and native plug-in libraries. A plug-in
   library exports one registration function taking a registrar; everything it may call on the
   host is in the registrar's function table, so the library needs no symbols of the host. */
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct VireoPluginRegistrar* VireoPluginRegistrarRef;
typedef struct VireoMessenger* VireoMessengerRef;
typedef struct VireoMessageResponseHandle VireoMessageResponseHandle;

/* A message arrived on channel; answer it exactly once with messenger_send_response. */
typedef void (*VireoMessageCallback)(VireoMessengerRef messenger, const char* channel, const uint8_t* message,
                                     size_t message_size, const VireoMessageResponseHandle* response_handle,
                                     void* user_data);
/* The host is about to drop the registrar. */
typedef void (*VireoRegistrarDestructionHandler)(VireoPluginRegistrarRef registrar);

typedef struct VireoPluginApi {
    size_t struct_size;
    VireoMessengerRef (*registrar_get_messenger)(VireoPluginRegistrarRef registrar);
    void (*registrar_set_destruction_handler)(VireoPluginRegistrarRef registrar, VireoRegistrarDestructionHandler handler);
    /* Sends a message to the application without waiting for an answer. */
    int (*messenger_send)(VireoMessengerRef messenger, const char* channel, const uint8_t* message, size_t message_size);
    int (*messenger_send_response)(VireoMessengerRef messenger, const VireoMessageResponseHandle* handle,
                                   const uint8_t* data, size_t data_size);
    /* A null callback removes the channel's handler. */
    void (*messenger_set_callback)(VireoMessengerRef messenger, const char* channel, VireoMessageCallback callback,
                                   void* user_data);
} VireoPluginApi;

/* Every registrar starts with its function table. */
struct VireoPluginRegistrar {
    const VireoPluginApi* api;
};

typedef void (*VireoPluginRegisterFunction)(VireoPluginRegistrarRef registrar);

#ifdef __cplusplus
}
#endif

#if defined(_WIN32)
#define VIREO_PLUGIN_EXPORT __declspec(dllexport)
#else
#define VIREO_PLUGIN_EXPORT __attribute__((visibility("default")))
#endif
