/*
 * Passes a GET to the engine's client, or without one builds an already finished request, so
 * callers wait on both alike.
 */
#include "platform/net/http.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/net/http_client.h"

namespace platform {

std::shared_ptr<HttpRequest> Http::Get(Engine& engine, std::string url) {
  if (auto* client = engine.GetSubsystem<HttpClient>()) return client->Get(std::move(url));
  // Logged before the return below moves url away.
  Log::Error("Http::Get: the engine has no HttpClient subsystem; not sent: ", url);
  return Failed(std::move(url), "no HTTP client: add platform::HttpClient to the engine");
}

std::shared_ptr<HttpRequest> Http::Failed(std::string url, std::string error) {
  auto request = std::make_shared<HttpRequest>();
  request->url_ = std::move(url);
  request->error_ = std::move(error);
  // No client will deliver this request, so it is marked done here.
  request->done_ = true;
  return request;
}

}  // namespace platform
