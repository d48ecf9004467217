// Sound: the speaker's tones and the WAV files through Web Audio. Browsers let a page sound
// only after a gesture: until the first key, tones and WAV files are skipped while the program
// keeps their time.
const k_constants = window.kysymoraConstants;
const k_speaker_level = k_constants.speakerLevel;
const k_speaker_cutoff_hz = k_constants.speakerCutoffHz;
const k_ramp_s = k_constants.speakerRampMs / 1000;
// How far a tone is scheduled ahead of the audio clock, and how late after the end of the
// note before it a tone starts a new melody.
const k_audio_lead_s = 0.02;
const k_melody_slack_s = k_constants.melodySlackMs / 1000;
// The audio output is closed this long after the last sound has ended: an open AudioContext
// keeps the browser's audio thread busy even in silence.
const k_audio_idle_ms = 1000;

const audio = { allowed: false, context: null, output: null, cursor: 0, idleTimer: null };

// The player's first gesture: from now on the page may sound.
export function startAudio() {
  if (audio.allowed) return;
  audio.allowed = true;
  output();
}

export function audioState() {
  return audio.context ? audio.context.state : 'closed';
}

// Even a suspended AudioContext keeps the browser's audio service awake: once nothing has
// sounded for a while, the context is closed, and the next sound opens a new one, which the
// page may, the player having pressed a key.
function closeAudioLater() {
  clearTimeout(audio.idleTimer);
  const c = audio.context;
  const left_ms = Math.max(0, audio.cursor - c.currentTime) * 1000 + k_audio_idle_ms;
  audio.idleTimer = setTimeout(() => {
    if (c !== audio.context) return;
    if (c.currentTime < audio.cursor) {
      closeAudioLater();
      return;
    }
    audio.context = null;
    audio.cursor = 0;
    c.close();
  }, left_ms);
}

// The output, opened if need be; null before the first gesture and in a browser without
// audio, where the game plays silent.
function output() {
  if (!audio.allowed) return null;
  if (audio.context === null) {
    try {
      audio.context = new AudioContext();
      const lowPass = audio.context.createBiquadFilter();
      lowPass.type = 'lowpass';
      lowPass.frequency.value = k_speaker_cutoff_hz;
      lowPass.Q.value = Math.SQRT1_2;
      lowPass.connect(audio.context.destination);
      audio.output = lowPass;
      audio.cursor = 0;
    } catch (e) {
      audio.context = null;
      return null;
    }
  }
  if (audio.context.state === 'suspended') audio.context.resume();
  closeAudioLater();
  return audio.context;
}

// The start time of a sound of the given length on the audio clock, behind the melody
// under way.
function schedule(seconds) {
  const now = audio.context.currentTime;
  if (audio.cursor + k_melody_slack_s < now) audio.cursor = now + k_audio_lead_s;
  const start = audio.cursor;
  audio.cursor += seconds;
  closeAudioLater();
  return start;
}

export function tone(freqHz, soundMs, silenceMs) {
  const c = output();
  if (c === null) return;
  const start = schedule((soundMs + silenceMs) / 1000);
  if (freqHz <= 0 || soundMs <= 0) return;
  const end = start + soundMs / 1000;
  const osc = c.createOscillator();
  osc.type = 'square';
  osc.frequency.value = freqHz;
  const gain = c.createGain();
  const ramp = Math.min(k_ramp_s, (end - start) / 2);
  gain.gain.setValueAtTime(0, start);
  gain.gain.linearRampToValueAtTime(k_speaker_level, start + ramp);
  gain.gain.setValueAtTime(k_speaker_level, end - ramp);
  gain.gain.linearRampToValueAtTime(0, end);
  osc.connect(gain).connect(audio.output);
  osc.start(start);
  osc.stop(end);
}

let decoder = null;

// Plays a WAV file and resolves when it has sounded: 0, or -1 when it is no sound file.
export async function playWav(bytes) {
  let buffer;
  try {
    decoder = decoder || new OfflineAudioContext(1, 1, 44100);
    buffer = await decoder.decodeAudioData(bytes.buffer);
  } catch (e) {
    return -1;
  }
  let seconds = buffer.duration;
  const c = output();
  if (c !== null) {
    const player = c.createBufferSource();
    player.buffer = buffer;
    player.connect(c.destination);
    const start = schedule(buffer.duration);
    player.start(start);
    seconds = start + buffer.duration - c.currentTime;
  }
  await new Promise((resolve) => setTimeout(resolve, Math.max(0, seconds * 1000)));
  return 0;
}

// A silent WAV file of the given length: what the program plays in place of a sound that
// could not be fetched, so that the game keeps its time, as on a desktop without sound.
export function silentWav(lengthMs) {
  const rate = 8000;
  const samples = Math.max(1, Math.round(rate * lengthMs / 1000));
  const bytes = new Uint8Array(44 + samples);
  const view = new DataView(bytes.buffer);
  const text = (at, s) => [...s].forEach((ch, i) => view.setUint8(at + i, ch.charCodeAt(0)));
  text(0, 'RIFF');
  view.setUint32(4, 36 + samples, true);
  text(8, 'WAVEfmt ');
  view.setUint32(16, 16, true);
  view.setUint16(20, 1, true);  // PCM
  view.setUint16(22, 1, true);  // mono
  view.setUint32(24, rate, true);
  view.setUint32(28, rate, true);  // bytes a second
  view.setUint16(32, 1, true);
  view.setUint16(34, 8, true);
  text(36, 'data');
  view.setUint32(40, samples, true);
  bytes.fill(128, 44);  // the middle of unsigned 8-bit samples
  return bytes;
}
