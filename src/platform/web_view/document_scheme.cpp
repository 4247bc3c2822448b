/*
 * Answers requests for the document scheme by passing the request path to the hooks' serve
 * function and turning its result into a WebKit response. When serving fails, the request ends
 * with a not-found error carrying the reason. register_document_scheme installs this handler and
 * marks the scheme secure and CORS-enabled.
 */
#include "platform/web_view/document_scheme.hpp"

#include <libsoup/soup.h>
#include <string>

namespace talvek {
namespace {

void answer_request(WebKitURISchemeRequest* request, gpointer user_data) {
    const auto* hooks = static_cast<const WebViewHooks*>(user_data);
    const char* path = webkit_uri_scheme_request_get_path(request);
    // A request without a path is served as "/".
    Result<ServedDocument> served = hooks->serve(path != nullptr ? path : "/");
    if (!served) {
        GError* error =
            g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, served.error().message.c_str());
        webkit_uri_scheme_request_finish_error(request, error);
        g_error_free(error);
        return;
    }
    ServedDocument& document = served.value();
    // g_bytes_new copies the body, so the response does not rely on served after this call. The
    // local references are dropped at the end, once the request holds the response.
    GBytes* bytes = g_bytes_new(document.body.data(), document.body.size());
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    WebKitURISchemeResponse* response =
        webkit_uri_scheme_response_new(stream, static_cast<gint64>(document.body.size()));
    webkit_uri_scheme_response_set_status(response, 200, nullptr);
    webkit_uri_scheme_response_set_content_type(response, document.media_type.c_str());
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Content-Type", document.media_type.c_str());
    if (document.content_security_policy)
        soup_message_headers_append(headers, "Content-Security-Policy",
                                    document.content_security_policy->c_str());
    webkit_uri_scheme_response_set_http_headers(response, headers); // takes the headers
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
    g_object_unref(stream);
    g_bytes_unref(bytes);
}

} // namespace

void register_document_scheme(WebKitWebContext* context, const WebViewHooks& hooks) {
    // The hooks are passed with no destroy notifier, so the context never frees them. The
    // const_cast only fits the gpointer parameter; answer_request reads them through a const
    // pointer.
    webkit_web_context_register_uri_scheme(context, kDocumentScheme, answer_request,
                                           const_cast<WebViewHooks*>(&hooks), nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, kDocumentScheme);
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kDocumentScheme);
}

} // namespace talvek
