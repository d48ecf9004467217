// The game's picture on the page's canvas: the 640x350 screen in 4:3 with sharp bilinear
// scaling, and the blink of its cursor and blinking text. The page (screen.js) hands it each
// screen in its two looks; the picture draws the whole only when a screen comes or the canvas
// changes size, and at each edge of the blink only the part where the looks differ, at the
// one timeout that the clock gives for the next edge. Nothing runs while nothing changes.
//
// Where the browser can, the picture lives in a worker of its own that draws into the
// canvas the page handed over (transferControlToOffscreen): then a blink wakes neither the
// page's main thread nor its compositor, only the worker and the display. Elsewhere the page
// runs the same picture on its main thread. This file is both: the page's script that defines
// window.kysymoraPicture, and the worker's.
'use strict';

(() => {
  const k_width = 640;
  const k_height = 350;

  function makeCanvas(width, height) {
    if (typeof OffscreenCanvas === 'function') return new OffscreenCanvas(width, height);
    const c = document.createElement('canvas');
    c.width = width;
    c.height = height;
    return c;
  }

  // Sharp bilinear, as in the window: each pixel multiplied by the next whole number at or
  // above the scale, then the whole scaled down smoothly, so that one-pixel strokes come out
  // even.
  const source = makeCanvas(k_width, k_height);
  const sourceCtx = source.getContext('2d', { alpha: false });
  const step = makeCanvas(k_width, k_height);
  const stepCtx = step.getContext('2d', { alpha: false });

  function scaleInto(ctx, rgba, width, height) {
    sourceCtx.putImageData(new ImageData(new Uint8ClampedArray(rgba.buffer, rgba.byteOffset, rgba.length), k_width, k_height), 0, 0);
    const stepWidth = k_width * Math.max(1, Math.ceil(width / k_width));
    const stepHeight = k_height * Math.max(1, Math.ceil(height / k_height));
    if (step.width !== stepWidth || step.height !== stepHeight) {
      step.width = stepWidth;
      step.height = stepHeight;
    }
    stepCtx.imageSmoothingEnabled = false;
    stepCtx.drawImage(source, 0, 0, stepWidth, stepHeight);
    ctx.imageSmoothingEnabled = true;
    ctx.imageSmoothingQuality = 'low';  // bilinear
    ctx.drawImage(step, 0, 0, width, height);
  }

  // Where the two looks differ, in source pixels: the cursor, the blinking text.
  function differing(shown, hidden) {
    const a = new Uint32Array(shown.buffer, shown.byteOffset, k_width * k_height);
    const b = new Uint32Array(hidden.buffer, hidden.byteOffset, k_width * k_height);
    let left = k_width;
    let right = -1;
    let top = k_height;
    let bottom = -1;
    for (let y = 0; y < k_height; y++) {
      for (let x = 0, i = y * k_width; x < k_width; x++, i++) {
        if (a[i] === b[i]) continue;
        if (x < left) left = x;
        if (x > right) right = x;
        if (y < top) top = y;
        bottom = y;
      }
    }
    return right < 0 ? null : { left, top, right: right + 1, bottom: bottom + 1 };
  }

  // The blink's shown half, in which blinking text and the cursor show, as on the desktop:
  // counted in half periods from the page's start (pageMs, the page's performance.now()).
  function blinkVisibleAt(pageMs, halfPeriodMs) {
    return Math.floor(pageMs / halfPeriodMs) % 2 === 0;
  }

  // canvas: the picture's canvas (or its offscreen stand-in); pageClock: the page's time in
  // ms; halfPeriodMs: the blink's. counts: how often the whole was drawn and how often a
  // blink's part, for the page's tests.
  function makePicture(canvas, pageClock, halfPeriodMs) {
    const ctx = canvas.getContext('2d', { alpha: false });
    const looks = [makeCanvas(1, 1), makeCanvas(1, 1)];
    const lookCtx = looks.map((c) => c.getContext('2d', { alpha: false }));
    const state = { shown: null, hidden: null, part: null, visible: true, timer: null };
    const counts = { wholes: 0, parts: 0 };

    // The part in the canvas's pixels, a pixel wider on each side for the smooth scaling.
    function partRect() {
      const p = state.part;
      const w = canvas.width;
      const h = canvas.height;
      const x0 = Math.max(0, Math.floor(p.left * w / k_width) - 1);
      const y0 = Math.max(0, Math.floor(p.top * h / k_height) - 1);
      const x1 = Math.min(w, Math.ceil(p.right * w / k_width) + 1);
      const y1 = Math.min(h, Math.ceil(p.bottom * h / k_height) + 1);
      return [x0, y0, x1 - x0, y1 - y0];
    }

    function drawPart() {
      const [x, y, w, h] = partRect();
      ctx.drawImage(looks[state.visible ? 0 : 1], x, y, w, h, x, y, w, h);
      counts.parts++;
    }

    // One timeout to the next edge of the blink, none while the screen has no second look.
    function schedule() {
      clearTimeout(state.timer);
      state.timer = null;
      if (state.part === null) return;
      const t = pageClock();
      const next = (Math.floor(t / halfPeriodMs) + 1) * halfPeriodMs;
      state.timer = setTimeout(edge, next - t + 1);
    }

    function edge() {
      state.timer = null;
      const visible = blinkVisibleAt(pageClock(), halfPeriodMs);
      if (visible !== state.visible) {
        state.visible = visible;
        drawPart();
      }
      schedule();
    }

    function paint() {
      if (state.shown === null) return;
      const w = canvas.width;
      const h = canvas.height;
      for (const c of looks) {
        if (c.width !== w || c.height !== h) {
          c.width = w;
          c.height = h;
        }
      }
      scaleInto(lookCtx[0], state.shown, w, h);
      state.part = state.hidden !== null ? differing(state.shown, state.hidden) : null;
      if (state.part !== null) scaleInto(lookCtx[1], state.hidden, w, h);
      state.visible = state.part === null || blinkVisibleAt(pageClock(), halfPeriodMs);
      ctx.drawImage(looks[state.visible ? 0 : 1], 0, 0);
      counts.wholes++;
      schedule();
    }

    return {
      show(shown, hidden) {
        state.shown = shown;
        state.hidden = hidden;
        paint();
      },
      resize(width, height) {
        if (canvas.width === width && canvas.height === height) return;
        canvas.width = width;
        canvas.height = height;
        paint();
      },
      counts: () => ({ ...counts }),
    };
  }

  const api = { width: k_width, height: k_height, scaleInto, blinkVisibleAt, makePicture };
  if (typeof WorkerGlobalScope !== 'undefined' && self instanceof WorkerGlobalScope) {
    // The worker: the page's canvas and the page's time come first, then screens and sizes.
    // The page's time is its clock as it sent the canvas, so that the worker's clock, which
    // starts elsewhere, keeps the page's within the message's way.
    let picture = null;
    self.onmessage = (e) => {
      const m = e.data;
      if (m.canvas) {
        const offsetMs = performance.now() - m.pageMs;
        picture = makePicture(m.canvas, () => performance.now() - offsetMs, m.halfPeriodMs);
      }
      else if (m.size) picture.resize(m.size[0], m.size[1]);
      else if (m.shown) picture.show(m.shown, m.hidden);
      else if (m.counts) self.postMessage({ counts: picture.counts(), id: m.id });
    };
  } else {
    window.kysymoraPicture = api;
  }
})();
