/*
 * Reads keyframed clips from JSON, keeps the good ones in a shared cache and writes their values
 * at a given time onto a node tree. LoadClip looks in the cache, then loads the text and hands it
 * to ParseClip, which checks each track and key on the way in. Sample relies on those checks:
 * every parsed track has at least one key, and its key times do not go back. Clips are shared as
 * const, so several users can sample one clip at different times.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/scene/Node.h"

namespace eng {

namespace {

using Json = nlohmann::json;

bool ParseProperty(const Json& v, ClipProperty& out) {
  if (!v.is_string()) return false;
  const std::string s = v.get<std::string>();
  if (s == "pos" || s == "position")
    out = ClipProperty::Position;
  else if (s == "scale")
    out = ClipProperty::Scale;
  else if (s == "alpha")
    out = ClipProperty::Alpha;
  else if (s == "active")
    out = ClipProperty::Active;
  else
    return false;
  return true;
}

// Fills the key's value in the form its property needs, or sets err to the part of the message
// after the key's position. Vectors also set count, so Sample can tell whether a z was given; the
// other properties leave it at 1.
bool ParseValue(const Json& v, ClipProperty property, ClipKey& key, std::string& err) {
  switch (property) {
    case ClipProperty::Position:
    case ClipProperty::Scale:
      if (!v.is_array() || v.size() < 2 || v.size() > 3) {
        err = "expected a list of 2 or 3 numbers";
        return false;
      }
      for (size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_number()) {
          err = "expected a list of 2 or 3 numbers";
          return false;
        }
        key.value[i] = v[i].get<float>();
      }
      key.count = static_cast<int>(v.size());
      return true;
    case ClipProperty::Alpha:
      if (!v.is_number()) {
        err = "expected a number";
        return false;
      }
      key.value[0] = v.get<float>();
      return true;
    case ClipProperty::Active:
      // The shown state is stored as 1 or 0 in value[0], which Sample turns back with a test
      // against zero.
      if (v.is_boolean()) {
        key.value[0] = v.get<bool>() ? 1.0f : 0.0f;
        return true;
      }
      if (v.is_number_integer() && (v.get<int>() == 0 || v.get<int>() == 1)) {
        key.value[0] = static_cast<float>(v.get<int>());
        return true;
      }
      err = "expected true or false";
      return false;
  }
  return false;
}

// The value at time t: linear between the keys around it, the end keys outside them.
void Evaluate(const ClipTrack& track, float t, float out[3], int& count) {
  const auto& keys = track.keys;
  // Finds the first key later than t, so the key before it is the last one at or before t. Where
  // two keys share a time, the later one in the list wins from that moment on, which gives a jump.
  auto after =
      std::upper_bound(keys.begin(), keys.end(), t, [](float x, const ClipKey& k) { return x < k.time; });
  // One key decides here: the first when t is before every key, the last when t is at or past the
  // end, and the latest one reached for the stepping Active property.
  if (after == keys.begin() || after == keys.end() || track.property == ClipProperty::Active) {
    const ClipKey& k = after == keys.begin() ? keys.front() : *(after - 1);
    std::copy(k.value, k.value + 3, out);
    count = k.count;
    return;
  }
  const ClipKey& a = *(after - 1);
  const ClipKey& b = *after;
  const float span = b.time - a.time;
  // With keys 1.0 at 0 s and 1.2 at 0.3 s, t = 0.15 gives f = 0.5 and the value 1.1.
  const float f = span > 0.0f ? (t - a.time) / span : 1.0f;
  for (int i = 0; i < 3; ++i) out[i] = Lerp(a.value[i], b.value[i], f);
  // Between a 2-number and a 3-number key the count is 2, so z is left alone rather than blended
  // with a filled-in 0.
  count = std::min(a.count, b.count);
}

std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>>& Cache() {
  static std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>> cache;
  return cache;
}

}  // namespace

bool ParseClip(const Json& j, AnimationClip& out, std::string& err) {
  if (!j.is_object()) {
    err = "expected an object";
    return false;
  }
  // Everything is built in a local clip and moved to out at the end, so a failed parse leaves out
  // as it was.
  AnimationClip clip;
  if (auto it = j.find("name"); it != j.end()) {
    if (!it->is_string()) {
      err = "key 'name': expected a text";
      return false;
    }
    clip.name = it->get<std::string>();
  }
  if (auto it = j.find("loop"); it != j.end()) {
    if (!it->is_boolean()) {
      err = "key 'loop': expected true or false";
      return false;
    }
    clip.loop = it->get<bool>();
  }
  auto tracks = j.find("tracks");
  if (tracks == j.end() || !tracks->is_array()) {
    err = "key 'tracks': expected a list";
    return false;
  }
  float lastKey = 0.0f;
  for (size_t i = 0; i < tracks->size(); ++i) {
    const Json& tj = (*tracks)[i];
    const std::string at = "tracks[" + std::to_string(i) + "]";
    if (!tj.is_object()) {
      err = at + ": expected an object";
      return false;
    }
    ClipTrack track;
    if (auto p = tj.find("path"); p != tj.end()) {
      if (!p->is_string()) {
        err = at + ": key 'path': expected a node path";
        return false;
      }
      track.path = p->get<std::string>();
    }
    auto prop = tj.find("property");
    // The property must be known before the keys are read, because ParseValue chooses the expected
    // value form by it.
    if (prop == tj.end() || !ParseProperty(*prop, track.property)) {
      err = at + ": key 'property': expected \"pos\", \"scale\", \"alpha\" or \"active\"";
      return false;
    }
    auto keys = tj.find("keys");
    if (keys == tj.end() || !keys->is_array() || keys->empty()) {
      err = at + ": key 'keys': expected a list of [time, value]";
      return false;
    }
    for (size_t k = 0; k < keys->size(); ++k) {
      const Json& kj = (*keys)[k];
      const std::string kat = at + ": keys[" + std::to_string(k) + "]";
      if (!kj.is_array() || kj.size() != 2 || !kj[0].is_number()) {
        err = kat + ": expected [time, value]";
        return false;
      }
      ClipKey key;
      key.time = kj[0].get<float>();
      // Evaluate's binary search needs sorted times. Equal times are accepted.
      if (key.time < 0.0f || (!track.keys.empty() && key.time < track.keys.back().time)) {
        err = kat + ": times must not go back or below 0";
        return false;
      }
      std::string what;
      if (!ParseValue(kj[1], track.property, key, what)) {
        err = kat + ": " + what;
        return false;
      }
      track.keys.push_back(key);
    }
    lastKey = std::max(lastKey, track.keys.back().time);
    clip.tracks.push_back(std::move(track));
  }
  // Without a "length" key the clip ends at the latest key of any track. A given length replaces
  // that, and may be shorter or longer than the keys.
  clip.length = lastKey;
  if (auto it = j.find("length"); it != j.end()) {
    if (!it->is_number() || it->get<float>() < 0.0f) {
      err = "key 'length': expected a number of seconds";
      return false;
    }
    clip.length = it->get<float>();
  }
  out = std::move(clip);
  return true;
}

void AnimationClip::Sample(Node& root, float t) const {
  for (const ClipTrack& track : tracks) {
    Node* n = root.Find(track.path);
    if (!n) continue;
    float v[3];
    int count = 1;
    Evaluate(track, t, v, count);
    switch (track.property) {
      case ClipProperty::Position:
        n->localPosition.x = v[0];
        n->localPosition.y = v[1];
        // A track without z keeps whatever depth the node already has.
        if (count > 2) n->localPosition.z = v[2];
        break;
      case ClipProperty::Scale:
        n->localScale.x = v[0];
        n->localScale.y = v[1];
        if (count > 2) n->localScale.z = v[2];
        break;
      case ClipProperty::Alpha:
        n->alpha = v[0];
        break;
      case ClipProperty::Active:
        n->SetActive(v[0] != 0.0f);
        break;
    }
  }
}

std::shared_ptr<const AnimationClip> LoadClip(std::string_view name) {
  const std::string path = "Anim/" + std::string(name);
  auto& cache = Cache();
  if (auto it = cache.find(path); it != cache.end()) return it->second;
  std::string text;
  // Failures are not cached, so a later call tries the file again.
  if (!Resources::LoadText(path, text)) return nullptr;
  AnimationClip clip;
  std::string err;
  Json j = Json::parse(text, nullptr, /*allow_exceptions=*/false, /*ignore_comments=*/true);
  if (j.is_discarded())
    err = "not valid JSON";
  else
    ParseClip(j, clip, err);
  // ParseClip's result is not needed here, since each of its failures sets a non-empty err.
  if (!err.empty()) {
    Log::Error("Clip " + path + ": " + err);
    return nullptr;
  }
  if (clip.name.empty()) clip.name = std::string(name);
  auto shared = std::make_shared<const AnimationClip>(std::move(clip));
  cache.emplace(path, shared);
  return shared;
}

// Clips still held by a player stay alive through their shared pointer; the next LoadClip reads
// the file anew.
void ClearClipCache() { Cache().clear(); }

}  // namespace eng
