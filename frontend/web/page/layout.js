// Layout: the header above the picture or beside it, whichever leaves the larger 4:3
// picture; the page's height follows the visible part of the window, so that the picture
// stays above a soft keyboard. And what the header shows, which changes it: notes on the page
// (storage that fails, a program that cannot be loaded, the game's end), the buttons that put
// things right after a failure, a pack's faults.
const main = document.querySelector('main');
const arranged = [];

// Called after every arrangement, with the picture's box in its final place.
export function onArranged(listener) {
  arranged.push(listener);
}

export function arrange() {
  const view = window.visualViewport;
  if (view) {
    document.documentElement.style.setProperty('--page-height', `${view.height}px`);
    document.documentElement.style.setProperty('--page-top', `${view.offsetTop}px`);
  }
  let best = null;
  for (const mode of ['top', 'side']) {
    document.body.className = mode;
    const size = Math.min(main.clientWidth, main.clientHeight * 4 / 3);
    if (best === null || size > best.size + 0.5) best = { mode, size };
  }
  document.body.className = best.mode;
  for (const listener of arranged) listener();
}

export function followWindow() {
  window.addEventListener('resize', arrange);
  if (window.visualViewport) {
    window.visualViewport.addEventListener('resize', arrange);
    window.visualViewport.addEventListener('scroll', arrange);
  }
  arrange();
}

const note = document.getElementById('note');
const faults = document.getElementById('faults');

export function say(text) {
  note.textContent = text;
  note.hidden = text === '';
  arrange();
}

// Each button shown only when it can help.
export function offer(id, shown) {
  document.getElementById(id).hidden = !shown;
  arrange();
}

// What the program wrote on its standard error since it started: a pack's faults.
export function showFaults(text) {
  faults.textContent = text;
  faults.hidden = text === '';
  arrange();
}
