/*
 * Plays one music track and up to 32 overlapping effects through SDL_mixer, and stays silent
 * instead of failing when no device opens. An effect has two stored forms: its file bytes, kept
 * while it is loaded, and its decoded samples, which can be dropped and rebuilt from those bytes.
 * Preloads decode on worker threads, but their results enter the stores on the calling thread, in
 * settle(). The stores have no lock, so calls must come from one thread. After end() a kept
 * pointer has no state behind it until getInstance() is called again.
 */
#include "engine/media/SimpleAudio.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <future>
#include <list>
#include <map>
#include <set>
#include <system_error>

#include "engine/core/WorkerThreads.h"
#include "engine/media/detail/AssetPath.h"
#include "engine/media/detail/MediaLog.h"

namespace engine {

using media_detail::logLine;

namespace {
// Sizes both the mixer's channel pool and the per-channel arrays in Impl, so a channel number from
// the mixer is a valid index into them.
constexpr int kChannels = 32;
constexpr int kMixMax = MIX_MAX_VOLUME;
// Effects are kept as their compressed files; this much of them stays decoded for the
// mixer, the most recently played first (a second of 44.1 kHz stereo is 176 KB).
constexpr size_t kDecodedBudget = 1u << 20;

// Maps 0..1 onto the mixer's 0..128 and clamps what lies outside: 0.5 gives 64, 1.7 gives 128.
int toMixVolume(float v) {
    return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * kMixMax));
}

// SDL_mixer has no pitch control: a pitched effect plays a resampled copy.
Mix_Chunk* resampled(const Mix_Chunk* src, float pitch, int channels) {
    const int frameBytes = 2 * channels;
    const size_t frames = src->alen / frameBytes;
    // Pitch 1.5 turns 44100 frames into 29400, which play in two thirds of the time and so sound
    // higher; 0.5 gives 88200. The pitch must be above zero; playEffect passes 0.25 to 4.
    const size_t outFrames = static_cast<size_t>(static_cast<double>(frames) / pitch);
    // This also catches an empty source, so frames - 1 below cannot wrap round.
    if (outFrames == 0)
        return nullptr;
    // The buffer comes from SDL's allocator because Mix_FreeChunk releases it with SDL_free.
    auto* out = static_cast<Uint8*>(SDL_malloc(outFrames * frameBytes));
    if (!out)
        return nullptr;
    const auto* in = reinterpret_cast<const Sint16*>(src->abuf);
    auto* o = reinterpret_cast<Sint16*>(out);
    for (size_t i = 0; i < outFrames; ++i) {
        // Linear interpolation: at pitch 1.5, output frame 1 reads position 1.5, half of source
        // frame 1 and half of frame 2. The last source frame has no successor and blends with
        // itself.
        const double pos = static_cast<double>(i) * pitch;
        const size_t a = std::min(static_cast<size_t>(pos), frames - 1);
        const size_t b = std::min(a + 1, frames - 1);
        const double t = pos - static_cast<double>(a);
        for (int c = 0; c < channels; ++c) {
            o[i * channels + c] =
                static_cast<Sint16>(in[a * channels + c] * (1.0 - t) + in[b * channels + c] * t);
        }
    }
    Mix_Chunk* chunk = Mix_QuickLoad_RAW(out, static_cast<Uint32>(outFrames * frameBytes));
    if (!chunk) {
        SDL_free(out);
        return nullptr;
    }
    chunk->allocated = 1; // Mix_FreeChunk then frees the buffer too
    return chunk;
}
} // namespace

// Holds all state between openDevice and closeDevice. It has no destructor to free the mixer's
// objects, so closeDevice must run before it is destroyed.
struct SimpleAudio::Impl {
    bool open = false;
    // Kept apart from open because the SDL subsystem can be running although the mixer failed to
    // open; closeDevice must still shut it down then.
    bool subsystemStarted = false;
    int channels = 2;
    // resampled() reads samples as signed 16-bit, so playEffect ignores the pitch when the mixer
    // runs in another format.
    bool sixteenBit = true;
    Mix_Music* music = nullptr;
    bool musicPaused = false;
    float musicVolume = 1.0f;
    float effectsVolume = 1.0f;
    std::map<std::string, Mix_Chunk*> chunks;   // decoded, at most about kDecodedBudget
    std::map<std::string, std::string> encoded; // every loaded effect's file
    std::list<std::string> recent;              // decoded effects, the last played first
    // Sum of alen over chunks. The copies in pitched are not counted, and forgetDecoded does not
    // free them.
    size_t decodedBytes = 0;
    struct Decoded {
        Mix_Chunk* chunk = nullptr;
        std::string error;
    };
    struct Decoding {
        std::string file;
        std::shared_future<Decoded> result;
    };
    // Preloaded effects decoding on another thread, one after another in the order asked;
    // they join the decoded ones, in that order, before anything looks at the effects.
    std::list<Decoding> decoding;
    // Keyed by file and pitch in hundredths. A null value records that no copy could be made, so
    // it is not tried again.
    std::map<std::pair<std::string, int>, Mix_Chunk*> pitched;
    std::set<std::string> reportedMissing;
    // Each channel's own gain before the effects volume is applied, so setEffectsVolume can
    // recompute the product for sounds already playing.
    float channelGain[kChannels] = {};
    // The id of the effect last started on each channel; 0 means none yet.
    unsigned channelSerial[kChannels] = {};
    unsigned nextSerial = 1;

    void openDevice() {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            logLine("audio: no sound device (%s); playing nothing", SDL_GetError());
            return;
        }
        subsystemStarted = true;
        Mix_Init(MIX_INIT_MP3);
        if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
            // Copied now because the SDL calls below can overwrite the error text.
            const std::string first = Mix_GetError();
            // No card: keep the same code paths alive on the dummy driver.
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            subsystemStarted = false;
            // A driver chosen through the environment is respected: there is no dummy fallback
            // then. SDL_AudioInit only tests that the dummy driver exists; the hint makes the real
            // start below pick it.
            if (!std::getenv("SDL_AUDIODRIVER") && SDL_AudioInit("dummy") == 0) {
                SDL_AudioQuit();
                SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
                if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
                    subsystemStarted = true;
                    open = Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) == 0;
                }
            }
            logLine("audio: no sound device (%s); playing nothing", first.c_str());
            if (!open)
                return;
        } else {
            open = true;
        }
        // The device may not run with the channel count asked for, and resampled() has to match
        // the layout the decoded chunks really have.
        int freq = 0, chans = 0;
        Uint16 format = 0;
        Mix_QuerySpec(&freq, &format, &chans);
        channels = chans > 0 ? chans : 2;
        sixteenBit = format == AUDIO_S16SYS;
        Mix_AllocateChannels(kChannels);
    }

    void closeDevice() {
        // Workers may still be decoding from the bytes in encoded and need the mixer open, so they
        // are joined before anything is freed.
        settle();
        if (open) {
            Mix_HaltChannel(-1);
            Mix_HaltMusic();
            if (music)
                Mix_FreeMusic(music);
            for (auto& [k, c] : chunks)
                Mix_FreeChunk(c);
            for (auto& [k, c] : pitched)
                Mix_FreeChunk(c);
            Mix_CloseAudio();
            Mix_Quit();
        }
        music = nullptr;
        chunks.clear();
        encoded.clear();
        recent.clear();
        decodedBytes = 0;
        pitched.clear();
        if (subsystemStarted)
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        open = subsystemStarted = false;
    }

    // The file's bytes, read once and kept; null (reported once) when there is none.
    const std::string* bytesOf(const std::string& file) {
        // The returned pointer stays valid while other files are added, since map nodes do not
        // move; it ends when this file's entry is erased.
        if (auto bytes = encoded.find(file); bytes != encoded.end())
            return &bytes->second;
        const std::string path = media_detail::resolveAssetPath(file);
        std::string data;
        if (path.empty() || !media_detail::readWholeFile(path, data)) {
            if (reportedMissing.insert(file).second)
                logLine("audio: cannot load sound '%s' (not found)", file.c_str());
            return nullptr;
        }
        return &encoded.emplace(file, std::move(data)).first->second;
    }

    // Touches no Impl state, which lets preload run it on a worker. The bytes must outlive the
    // call, as SDL reads them in place. The error is fetched here because SDL keeps it for the
    // thread that failed.
    static Decoded decode(const std::string& bytes) {
        SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        Decoded out;
        out.chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
        if (!out.chunk)
            out.error = Mix_GetError();
        return out;
    }

    // Keeps a decoded effect, or forgets a file that does not decode.
    Mix_Chunk* adopt(const std::string& file, const Decoded& decoded) {
        if (!decoded.chunk) {
            if (reportedMissing.insert(file).second)
                logLine("audio: cannot load sound '%s' (%s)", file.c_str(), decoded.error.c_str());
            // Without its bytes the file counts as not loaded, and the next play reads it from
            // disk again, without a second log line.
            encoded.erase(file);
            return nullptr;
        }
        chunks[file] = decoded.chunk;
        recent.push_front(file);
        decodedBytes += decoded.chunk->alen;
        // The new effect is exempt from the trim because the caller is about to use it, so a
        // single effect larger than the budget still plays.
        forgetDecoded(file);
        return decoded.chunk;
    }

    // Blocks until every pending preload has decoded, then adopts them in the order asked, so the
    // latest preload ends up as the most recent effect.
    void settle() {
        while (!decoding.empty()) {
            Decoding next = std::move(decoding.front());
            decoding.pop_front();
            adopt(next.file, next.result.get());
        }
    }

    // Returns the decoded effect, decoding it if needed, and moves it to the front of recent. A
    // later adopt() may free the chunk unless it is playing, so use the pointer at once and do not
    // store it.
    Mix_Chunk* chunk(const std::string& file) {
        if (!open)
            return nullptr;
        settle();
        if (auto it = chunks.find(file); it != chunks.end()) {
            recent.remove(file);
            recent.push_front(file);
            return it->second;
        }
        const std::string* bytes = bytesOf(file);
        return bytes ? adopt(file, decode(*bytes)) : nullptr;
    }

    // A new effect decodes on another thread once the one before it is done (one heap for
    // all of them); one already read goes the usual way.
    void preload(const std::string& file) {
        if (!open)
            return;
        if (encoded.count(file) != 0) {
            chunk(file);
            return;
        }
        const std::string* bytes = bytesOf(file);
        if (!bytes)
            return;
        if (!canStartWorkerThreads()) {
            chunk(file);
            return;
        }
        // Each decode waits for the one queued before it: with A, B and C preloaded, C waits for B
        // and B for A, so one runs at a time.
        std::shared_future<Decoded> before = decoding.empty() ? std::shared_future<Decoded>() : decoding.back().result;
        try {
            // The bytes stay put: nothing erases them before this decode has joined.
            auto result = std::async(std::launch::async, [bytes, before] {
                if (before.valid())
                    before.wait();
                Decoded out = decode(*bytes);
                // SDL keeps an error message per thread; this one is not SDL's.
                SDL_TLSCleanup();
                return out;
            });
            decoding.push_back(Decoding{file, result.share()});
        } catch (const std::system_error&) {
            // The bytes are already in encoded, so this decodes them on the calling thread after
            // settling the earlier preloads.
            chunk(file); // no thread to spare
        }
    }

    bool playing(const Mix_Chunk* c) const {
        // Mix_GetChunk can still return the last chunk of a channel that has finished, so
        // Mix_Playing is asked as well.
        for (int ch = 0; ch < kChannels; ++ch)
            if (Mix_Playing(ch) && Mix_GetChunk(ch) == c)
                return true;
        return false;
    }

    // Frees the decoded effects played longest ago, past the budget; the file stays, and
    // the effect is decoded again when it plays next.
    void forgetDecoded(const std::string& keep) {
        // Walks from the least recently played end towards the front. erase() returns the element
        // after the removed one, so the --it of the next round lands on the next newer effect.
        // When everything left is playing or is keep, the total may stay above the budget.
        for (auto it = recent.end(); decodedBytes > kDecodedBudget && it != recent.begin();) {
            --it;
            const auto c = chunks.find(*it);
            if (*it == keep || c == chunks.end() || playing(c->second))
                continue;
            decodedBytes -= c->second->alen;
            Mix_FreeChunk(c->second);
            chunks.erase(c);
            it = recent.erase(it);
        }
    }

    // An id stops matching once its channel is reused: if effect 5 played on channel 3 and effect
    // 9 now does, 5 gives -1 and cannot stop the newer sound.
    int channelOf(unsigned id) const {
        for (int i = 0; i < kChannels; ++i)
            if (id != 0 && channelSerial[i] == id)
                return i;
        return -1;
    }
};

SimpleAudio* SimpleAudio::getInstance() {
    static SimpleAudio* instance = nullptr;
    if (!instance)
        instance = new SimpleAudio();
    // The object itself lives for the whole program; only impl_ is dropped by end() and made
    // afresh here, which reopens the device.
    if (!instance->impl_) {
        instance->impl_ = std::make_unique<Impl>();
        instance->impl_->openDevice();
    }
    return instance;
}

void SimpleAudio::end() {
    SimpleAudio* a = getInstance();
    a->impl_->closeDevice();
    a->impl_.reset();
}

SimpleAudio::SimpleAudio() = default;
SimpleAudio::~SimpleAudio() = default;

bool SimpleAudio::hasDevice() const {
    return impl_->open;
}

void SimpleAudio::playBackgroundMusic(const std::string& file, bool loop) {
    Impl& d = *impl_;
    if (!d.open)
        return;
    // The old track is stopped and freed before the new one loads, so a file that cannot be loaded
    // leaves silence.
    Mix_HaltMusic();
    if (d.music)
        Mix_FreeMusic(d.music);
    d.music = nullptr;
    d.musicPaused = false;
    const std::string path = media_detail::resolveAssetPath(file);
    d.music = path.empty() ? nullptr : Mix_LoadMUS(path.c_str());
    if (!d.music) {
        logLine("audio: cannot load music '%s' (%s)", file.c_str(),
                path.empty() ? "not found" : Mix_GetError());
        return;
    }
    Mix_VolumeMusic(toMixVolume(d.musicVolume));
    // Music counts total plays, so 1 means once, whereas Mix_PlayChannel counts extra repeats and
    // takes 0 for once.
    if (Mix_PlayMusic(d.music, loop ? -1 : 1) != 0)
        logLine("audio: cannot play music '%s' (%s)", file.c_str(), Mix_GetError());
}

void SimpleAudio::stopBackgroundMusic() {
    if (!impl_->open)
        return;
    Mix_HaltMusic();
    impl_->musicPaused = false;
}

void SimpleAudio::pauseBackgroundMusic() {
    if (!impl_->open || !Mix_PlayingMusic())
        return;
    Mix_PauseMusic();
    impl_->musicPaused = true;
}

void SimpleAudio::resumeBackgroundMusic() {
    if (!impl_->open || !impl_->musicPaused)
        return;
    Mix_ResumeMusic();
    impl_->musicPaused = false;
}

bool SimpleAudio::isBackgroundMusicPlaying() const {
    // Mix_PlayingMusic stays true for paused music, hence the second test.
    return impl_->open && Mix_PlayingMusic() && !Mix_PausedMusic();
}

float SimpleAudio::getBackgroundMusicVolume() const {
    return impl_->musicVolume;
}

void SimpleAudio::setBackgroundMusicVolume(float volume) {
    impl_->musicVolume = std::clamp(volume, 0.0f, 1.0f);
    if (impl_->open)
        Mix_VolumeMusic(toMixVolume(impl_->musicVolume));
}

unsigned SimpleAudio::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    Impl& d = *impl_;
    Mix_Chunk* c = d.chunk(file);
    if (!c)
        return 0;
    // Changes up to half a percent play the plain chunk, as does a pitch of zero or less.
    if (pitch > 0.0f && std::fabs(pitch - 1.0f) > 0.005f && d.sixteenBit) {
        // Rounding to hundredths lets close pitches share one copy: 1.498 and 1.5 both give 150.
        // Clamping bounds a copy to four times the source's length.
        const int key = static_cast<int>(std::lround(std::clamp(pitch, 0.25f, 4.0f) * 100));
        auto it = d.pitched.find({file, key});
        if (it == d.pitched.end())
            it = d.pitched.emplace(std::make_pair(file, key), resampled(c, key / 100.0f, d.channels)).first;
        if (it->second)
            c = it->second;
    }
    // -1 takes the first free channel. When all are busy the call fails and the effect is dropped;
    // no playing sound is cut off.
    const int ch = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    if (ch < 0 || ch >= kChannels)
        return 0;
    d.channelGain[ch] = std::clamp(gain, 0.0f, 1.0f);
    Mix_Volume(ch, toMixVolume(d.channelGain[ch] * d.effectsVolume));
    const float p = std::clamp(pan, -1.0f, 1.0f);
    // Panning only lowers the far side: 0 gives 255 and 255, 0.5 gives 128 left and 255 right, -1
    // gives 255 and 0.
    const auto left = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1.0f - p)));
    const auto right = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1.0f + p)));
    Mix_SetPanning(ch, left, right);
    d.channelSerial[ch] = d.nextSerial++;
    // After the counter wraps, 0 is skipped because callers read it as "nothing plays".
    if (d.nextSerial == 0)
        d.nextSerial = 1;
    return d.channelSerial[ch];
}

void SimpleAudio::stopEffect(unsigned id) {
    if (int ch = impl_->channelOf(id); ch >= 0)
        Mix_HaltChannel(ch);
}
void SimpleAudio::pauseEffect(unsigned id) {
    if (int ch = impl_->channelOf(id); ch >= 0)
        Mix_Pause(ch);
}
void SimpleAudio::resumeEffect(unsigned id) {
    if (int ch = impl_->channelOf(id); ch >= 0)
        Mix_Resume(ch);
}
void SimpleAudio::pauseAllEffects() {
    if (impl_->open)
        Mix_Pause(-1);
}
void SimpleAudio::resumeAllEffects() {
    if (impl_->open)
        Mix_Resume(-1);
}
void SimpleAudio::stopAllEffects() {
    if (impl_->open)
        Mix_HaltChannel(-1);
}

void SimpleAudio::preloadEffect(const std::string& file) {
    impl_->preload(file);
}

void SimpleAudio::finishPreloading() {
    impl_->settle();
}

void SimpleAudio::unloadEffect(const std::string& file) {
    Impl& d = *impl_;
    // A worker may still be reading the bytes erased next, and a preload adopted later would bring
    // the effect back.
    d.settle();
    d.encoded.erase(file);
    auto it = d.chunks.find(file);
    if (it == d.chunks.end())
        return;
    d.recent.remove(file);
    d.decodedBytes -= it->second->alen;
    // A chunk must not be freed while a channel still plays it.
    for (int ch = 0; ch < kChannels; ++ch) {
        Mix_Chunk* playing = Mix_GetChunk(ch);
        if (!playing || !Mix_Playing(ch))
            continue;
        if (playing == it->second)
            Mix_HaltChannel(ch);
        // Pitched copies are separate chunks, so a channel playing one does not match the plain
        // chunk and is looked up here.
        for (auto& [k, p] : d.pitched)
            if (k.first == file && p == playing)
                Mix_HaltChannel(ch);
    }
    Mix_FreeChunk(it->second);
    d.chunks.erase(it);
    for (auto p = d.pitched.begin(); p != d.pitched.end();) {
        if (p->first.first == file) {
            if (p->second)
                Mix_FreeChunk(p->second);
            p = d.pitched.erase(p);
        } else {
            ++p;
        }
    }
}

bool SimpleAudio::isEffectLoaded(const std::string& file) const {
    // Settling first drops preloaded files that failed to decode, so they are not reported as
    // loaded. The call can therefore block.
    impl_->settle();
    return impl_->encoded.count(file) != 0;
}

float SimpleAudio::getEffectsVolume() const {
    return impl_->effectsVolume;
}

void SimpleAudio::setEffectsVolume(float volume) {
    Impl& d = *impl_;
    d.effectsVolume = std::clamp(volume, 0.0f, 1.0f);
    if (!d.open)
        return;
    // Idle channels are skipped because playEffect sets the volume when it starts a sound. A gain
    // of 0.5 at effects volume 0.5 gives 32 of 128.
    for (int ch = 0; ch < kChannels; ++ch)
        if (Mix_Playing(ch))
            Mix_Volume(ch, toMixVolume(d.channelGain[ch] * d.effectsVolume));
}

} // namespace engine
