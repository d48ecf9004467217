// The steady picture, for players whom a blink troubles: the cursor does not blink, and
// blinking text blinks for five seconds at most after it first shows (the accessibility
// guidelines' limit for a flash), then holds its shown look. On by itself where the system asks
// for less motion (prefers-reduced-motion), and by the switch "Vilkkumaton kuva", which the
// page keeps. Once the blink is over the picture has one look, so nothing runs while the game
// waits for a key.
const k_kept = 'kysymora-steady';
const k_longest_blink_ms = 5000;

const motion = typeof window.matchMedia === 'function' ? window.matchMedia('(prefers-reduced-motion: reduce)') : null;
const toggle = document.getElementById('steady');

function kept() {
  try {
    return window.localStorage.getItem(k_kept);
  } catch (e) {
    return null;  // storage refused: the system's wish alone
  }
}

let steady = kept() === null ? Boolean(motion && motion.matches) : kept() === '1';
// The frame last handed on, to show again when the switch turns.
let last = null;
let blinkingSince = null;
let timer = null;

function hand(frame) {
  clearTimeout(timer);
  timer = null;
  const { looks, hidden, blinkingText, show } = frame;
  if (!blinkingText) blinkingSince = null;
  if (!steady || hidden === null) {
    show(looks, hidden);
    return;
  }
  if (!blinkingText) {
    show(looks, null);  // the cursor alone: shown, still
    return;
  }
  const now = performance.now();
  if (blinkingSince === null) blinkingSince = now;
  const left = blinkingSince + k_longest_blink_ms - now;
  if (left <= 0) {
    show(looks, null);
    return;
  }
  show(looks, hidden);
  timer = setTimeout(() => {
    timer = null;
    show(looks, null);
  }, left);
}

// A frame in its two looks (hidden: null when nothing blinks; blinkingText: whether text
// blinks in it, else only the cursor does), handed to show(looks, hidden) as steady has it.
export function steadyFrame(looks, hidden, blinkingText, show) {
  last = { looks, hidden, blinkingText, show };
  hand(last);
}

function turn(on) {
  steady = on;
  if (toggle) toggle.checked = on;
  if (last !== null) hand(last);
}

if (toggle) {
  toggle.checked = steady;
  toggle.addEventListener('change', () => {
    try {
      window.localStorage.setItem(k_kept, toggle.checked ? '1' : '0');
    } catch (e) { /* kept for this visit only */ }
    turn(toggle.checked);
  });
}
// The system's wish changed, and the player has not chosen: it follows.
if (motion && typeof motion.addEventListener === 'function') {
  motion.addEventListener('change', () => {
    if (kept() === null) turn(motion.matches);
  });
}

export const steadySeen = {
  get steady() { return steady; },
};
