#include "net/NetManager.h"

#include <cctype>
#include <charconv>
#include <ctime>
#include <memory>

#include "engine/core/Log.h"
#include "engine/platform/Hmac.h"
#include "engine/platform/Md5.h"
#include "net/AnswerReader.h"
#include "net/NetSettings.h"
#include "net/RequestSum.h"
#include "storage/RecordBounds.h"
#include "storage/StorageData.h"
#include "storage/StorageManager.h"
#include "storage/StorageRules.h"

namespace {

std::string RecordText() {
  StorageManager* storage = StorageManager::Instance();
  return storage ? storage->GetPlayerDataString() : std::string();
}

std::string UserIdOrEmpty() {
  StorageManager* storage = StorageManager::Instance();
  return storage ? storage->GetUserId() : std::string();
}

// Message bodies follow the record's rules: compact, keys in field order.
std::string Compact(const nlohmann::ordered_json& body) {
  return body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

const char* TrueFalse(bool value) { return value ? "True" : "False"; }

// The server's answer to a record sent without an account names the account it made or
// found for it, but holds the record as it was when sent. When the player has made progress
// since (a level won while the first login was on its way), taking that answer over by the
// account rule alone would roll the progress back, and for good if its own upload fails.
// Such an answer gives the record its account only: the record is marked dirty, so it goes
// up under that account and the server's merge decides. An answer that shows more progress,
// or one to a record that has not changed since it was sent, is merged as usual.
bool AdoptAccountOnly(StorageManager& storage, const std::string& sent, const std::string& data) {
  StorageData sentRecord, server;
  std::string error;
  if (!FromJson(sent, sentRecord, error) || !sentRecord.userId.empty()) return false;
  if (storage.GetPlayerDataString() == sent || !FromJson(data, server, error)) return false;
  StorageData& local = storage.playerData;
  if (server.userId.empty() || !local.userId.empty()) return false;
  StorageData sameAccount = server;
  sameAccount.userId = local.userId;
  if (ServerRecordWins(sameAccount, local)) return false;
  local.userId = server.userId;
  storage.Save();
  eng::Log::Info(
      "QADEBUG NetManager: the record changed while its account was made; it keeps its progress "
      "and goes up under userId " +
      local.userId);
  return true;
}

// False with the fault when the answer's record reads but lies outside the record's bounds.
// One that does not read as a record is the merge's to refuse.
bool AnswerInBounds(const nlohmann::json* answer, std::string& error) {
  if (!answer || !answer->contains("data") || !(*answer)["data"].is_string()) return true;
  StorageData server;
  std::string readError;
  if (!FromJson((*answer)["data"].get<std::string>(), server, readError)) return true;
  return CheckRecordBounds(server, error);
}

// The account a message body names: its "userId" text, else none.
std::string NamedUserId(const std::string& data) {
  const nlohmann::json body = nlohmann::json::parse(data, nullptr, false);
  if (!body.is_object() || !body.contains("userId") || !body["userId"].is_string()) return std::string();
  return body["userId"].get<std::string>();
}

bool IsSecret(const std::string& text) {
  if (text.size() != 32) return false;
  for (char c : text)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// Keeps the secret a login answer brought for the account it holds.
void KeepSecret(const eng::HttpRequest& request, const nlohmann::json* answer) {
  const std::string* secret = request.Header(NetManager::SECRET_FLAG);
  StorageManager* storage = StorageManager::Instance();
  if (!secret || !IsSecret(*secret) || !storage || !answer) return;
  const std::string userId = NamedUserId((*answer)["data"].get<std::string>());
  if (!userId.empty()) storage->SetAccountSecret(userId, *secret);
}

// Takes a record the server holds over, by the record's own merge rule.
void MergeAnswer(const nlohmann::json* answer, const std::string& sent) {
  StorageManager* storage = StorageManager::Instance();
  if (!storage || !answer) return;
  const std::string data = (*answer)["data"].get<std::string>();
  if (AdoptAccountOnly(*storage, sent, data)) return;
  storage->CheckServerData(data);
}

}  // namespace

void NetManager::Awake() {
  NetSettings settings = LoadNetSettings();
  ip = std::move(settings.ip);
  SIGING_KEY = std::move(settings.key);
}

std::string NetManager::GetMD5(const std::string& msg) { return eng::Md5Hex(msg); }

std::string NetManager::CalcSum(const std::string& data) {
  const std::string sum = RequestSum(data, SIGING_KEY);
  eng::Log::Info("QADEBUG NetManager calcSum sum =  " + sum);
  return sum;
}

bool NetManager::IsSafePost(const std::string& data, const std::string& serverFlag) {
  const std::string sum = CalcSum(data);
  eng::Log::Info("QADEBUG NetManager checkSum sum =  " + sum);
  eng::Log::Info("QADEBUG NetManager checkSum serverFlag =  " + serverFlag);
  return sum == serverFlag;
}

eng::Routine NetManager::PostRequest(std::string name, std::string data, Listener listener) {
  ++inFlight;
  // Without a server or a key nothing can be sent: the same outcome as an unreachable server.
  std::unique_ptr<eng::HttpRequest> request;
  if (ip.empty() || SIGING_KEY.empty()) {
    request = eng::HttpRequest::Refused("no server configured");
  } else {
    request = eng::HttpRequest::Post(ip + name, RequestHeaders(name, data), data, limits);
  }
  // At least one frame passes: a listener never runs inside the call that sent its request.
  // The frame's platform-event step moves the transfer on.
  do {
    co_await eng::WaitFrame{};
  } while (!request->IsDone());
  --inFlight;
  Evaluate(*request, listener);
  // The request is released with the routine.
}

std::vector<eng::HttpHeader> NetManager::RequestHeaders(const std::string& name, const std::string& data) {
  std::vector<eng::HttpHeader> headers{{"content-type", "application/json"}, {CHECK_SUM_FLAG, CalcSum(data)}};
  const std::string time = std::to_string(static_cast<int64_t>(std::time(nullptr)) + serverClockOffset);
  const std::string nonce = eng::RandomHex(16);
  const std::string message = name + "\n" + time + "\n" + nonce + "\n" + data;
  headers.push_back({TIME_FLAG, time});
  headers.push_back({NONCE_FLAG, nonce});
  headers.push_back({SIGN_FLAG, eng::HmacSha256Hex(SIGING_KEY, message)});
  StorageManager* storage = StorageManager::Instance();
  const std::string secret = storage ? storage->GetAccountSecret(NamedUserId(data)) : std::string();
  if (!secret.empty()) headers.push_back({PROOF_FLAG, eng::HmacSha256Hex(secret, message)});
  return headers;
}

void NetManager::Send(const std::string& name, const std::string& data, Listener listener) {
  StartRoutine(PostRequest(name, data, std::move(listener)));
}

void NetManager::Evaluate(const eng::HttpRequest& request, const Listener& listener) {
  auto call = [&](bool success, const nlohmann::json* answer) {
    if (listener) listener(success, request, answer);
  };
  if (const std::string* serverTime = request.Header(TIME_FLAG)) {
    int64_t seconds = 0;
    const auto [end, ec] =
        std::from_chars(serverTime->data(), serverTime->data() + serverTime->size(), seconds);
    if (ec == std::errc() && end == serverTime->data() + serverTime->size())
      serverClockOffset = seconds - static_cast<int64_t>(std::time(nullptr));
  }
  if (!request.Error().empty() || request.Status() >= 400) {
    const std::string error =
        !request.Error().empty() ? request.Error() : "HTTP " + std::to_string(request.Status());
    eng::Log::Error("QADEBUG NetManager:" + error + "\n" + request.Body());
    call(false, nullptr);
    return;
  }
  const std::string& body = request.Body();
  eng::Log::Info("QADEBUG NetManager Response result:" + body);
  if (body.empty()) {
    eng::Log::Info("请求返回为空");
    call(false, nullptr);
    return;
  }
  const ServerAnswer answer = ReadServerAnswer(body);
  if (!answer.hasCode) {
    eng::Log::Error("QADEBUG NetManager: " + answer.error + "; ignored");
    return;
  }
  eng::Log::Info("code=" + answer.codeText);
  if (!answer.readable) {
    eng::Log::Error("QADEBUG NetManager: " + answer.error + "; ignored");
    return;
  }
  if (answer.code == 1) {
    // An absent header reads as none: compared (and logged) as an empty text, it never matches.
    const std::string* flag = request.Header(CHECK_SUM_FLAG);
    if (IsSafePost(answer.data, flag ? *flag : std::string())) {
      eng::Log::Info("QADEBUG NetManager Response dataStr:" + answer.data);
      call(true, &answer.json);
    } else {
      eng::Log::Info("QADEBUG NetManager Response notSafe post");
      call(false, nullptr);
    }
    return;
  }
  eng::Log::Info("QADEBUG NetManager Response error reason=" + answer.reason);
  call(false, nullptr);
}

void NetManager::SendRecord(const char* operation, const char* sentLine) {
  const std::string body = RecordText();
  eng::Log::Info(sentLine + body);
  const std::string answerLine = std::string("QADEBUG NetManager: ") + operation + "=";
  Send("login", body,
       [answerLine, body](bool success, const eng::HttpRequest& request, const nlohmann::json* answer) {
         // A record outside the shared bounds is not an answer to take: as if none came.
         if (std::string error; success && !AnswerInBounds(answer, error)) {
           eng::Log::Error("QADEBUG NetManager: the server's record is outside the bounds (" + error +
                           "); the answer is refused");
           success = false;
         }
         eng::Log::Info(answerLine + TrueFalse(success));
         if (!success) return;
         KeepSecret(request, answer);
         MergeAnswer(answer, body);
       });
}

void NetManager::Login() { SendRecord("Login", "QADEBUG NetManager Login playStr:"); }

void NetManager::UploadPlayerData() {
  SendRecord("UploadPlayerData", "QADEBUG NetManager UploadPlayerData playStr:");
}

void NetManager::Suggest(const std::string& content, std::function<void(bool)> done) {
  if (content.empty()) return;
  nlohmann::ordered_json body;
  body["userId"] = UserIdOrEmpty();
  body["suggest"] = content;
  const std::string text = Compact(body);
  eng::Log::Info("QADEBUG NetManager Suggest sendStr:" + text);
  Send("suggest", text,
       [done = std::move(done)](bool success, const eng::HttpRequest&, const nlohmann::json*) {
         eng::Log::Info(std::string("QADEBUG NetManager: Suggest=") + TrueFalse(success));
         if (done) done(success);
       });
}

void NetManager::BiLevelTime(int32_t level, int32_t time) {
  nlohmann::ordered_json body;
  body["userId"] = UserIdOrEmpty();
  body["level"] = level;
  body["time"] = time;
  const std::string text = Compact(body);
  eng::Log::Info("QADEBUG NetManager BiLevelTime sendStr:" + text);
  Send("BiLevelTime", text, [](bool success, const eng::HttpRequest&, const nlohmann::json*) {
    eng::Log::Info(std::string("QADEBUG NetManager: BiLevelTime=") + TrueFalse(success));
  });
}

void NetManager::Dump(nlohmann::json& out) const {
  // The key stays out: a dump is shown and written to files.
  out["ip"] = ip;
  out["inFlight"] = inFlight;
}
