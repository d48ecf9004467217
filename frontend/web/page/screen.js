// The game's screen on the page: the picture (picture.js), in a worker of its own where the
// browser lets a canvas be drawn from one, on this thread elsewhere, and what the screen says
// in the live region. Its blink runs on the clock from the page's start, as the window's does
// from its own.
import { emit } from './events.js';
import { onArranged, say } from './layout.js';
import { steadyFrame } from './steady.js';

const { tr } = window.kysymoraMessages;
const k_picture = window.kysymoraPicture;
const k_blink_half_period_ms = window.kysymoraConstants.blinkHalfPeriodMs;

const canvas = document.getElementById('screen');
const pictureBox = document.getElementById('picture');
const saidRegion = document.getElementById('said');

const shown = { shown: null, hidden: null, frames: 0, said: [] };

const picture = (() => {
  if (typeof canvas.transferControlToOffscreen === 'function' && typeof Worker === 'function') {
    try {
      const worker = new Worker('picture.js');
      const offscreen = canvas.transferControlToOffscreen();
      worker.postMessage({ canvas: offscreen, pageMs: performance.now(), halfPeriodMs: k_blink_half_period_ms }, [offscreen]);
      const asked = new Map();
      let asks = 0;
      worker.onmessage = (e) => {
        asked.get(e.data.id)(e.data.counts);
        asked.delete(e.data.id);
      };
      return {
        show: (looks, hidden) => worker.postMessage({ shown: looks, hidden }),
        resize: (width, height) => worker.postMessage({ size: [width, height] }),
        counts: () => new Promise((resolve) => {
          const id = ++asks;
          asked.set(id, resolve);
          worker.postMessage({ counts: true, id });
        }),
      };
    } catch (e) {
      console.warn(`picture worker: ${e}`);
    }
  }
  const own = k_picture.makePicture(canvas, () => performance.now(), k_blink_half_period_ms);
  return { ...own, counts: async () => own.counts() };
})();

let pictureSize = [0, 0];
onArranged(() => {
  const box = pictureBox.getBoundingClientRect();
  const ratio = window.devicePixelRatio || 1;
  const size = [Math.max(1, Math.round(box.width * ratio)), Math.max(1, Math.round(box.height * ratio))];
  if (size[0] === pictureSize[0] && size[1] === pictureSize[1]) return;
  pictureSize = size;
  picture.resize(size[0], size[1]);
});

export function blinkVisible() {
  return k_picture.blinkVisibleAt(performance.now(), k_blink_half_period_ms);
}

// A frame in its two looks (hidden: null when nothing blinks; blinkingText: whether text
// blinks, else only the cursor), as the steady picture (steady.js) has it shown.
export function present(looks, hidden, blinkingText) {
  shown.frames++;
  steadyFrame(looks, hidden, blinkingText, (held, heldHidden) => {
    shown.shown = held;
    shown.hidden = heldHidden;
    picture.show(held, heldHidden);
  });
}

// What the screen says, as the plain front end writes it: each text replaces the one before
// in the live region as one paragraph, its lines in reading order, so that a screen reader
// speaks it as one message rather than a message a line in whatever order they come.
export function sayScreen(text) {
  shown.said.push(text);
  const p = document.createElement('p');
  p.textContent = text;
  saidRegion.replaceChildren(p);
  emit('screen', { text });
}

// The picture as the player sees it, in 4:3, at least 640x480, and always in the look with
// the blinking text and the cursor shown.
export function saveScreenshot() {
  if (shown.shown === null) return;
  const now = new Date();
  const two = (n) => String(n).padStart(2, '0');
  const name = `kysymora-${now.getFullYear()}${two(now.getMonth() + 1)}${two(now.getDate())}-` +
    `${two(now.getHours())}${two(now.getMinutes())}${two(now.getSeconds())}.png`;
  const shot = document.createElement('canvas');
  shot.width = Math.max(640, Math.round(pictureSize[0] / 4) * 4);
  shot.height = shot.width * 3 / 4;
  k_picture.scaleInto(shot.getContext('2d', { alpha: false }), shown.shown, shot.width, shot.height);
  shot.toBlob((blob) => {
    if (!blob) {
      say(tr('The picture could not be saved: the browser gave no PNG picture of the screen.'));
      return;
    }
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  }, 'image/png');
}

// What tests and measurements look at: the frames shown, the 640x350 look the player sees now
// as RGBA, how often the picture was drawn whole and how often only a blink's part.
export const screenSeen = {
  get frames() { return shown.frames; },
  get said() { return shown.said.slice(); },
  look: () => (shown.hidden === null || blinkVisible() ? shown.shown : shown.hidden),
  drawCounts: () => picture.counts(),
};
