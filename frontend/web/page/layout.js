// Layout: the header above the picture or beside it, whichever leaves the larger 4:3
// picture; the page's height follows the visible part of the window, so that the picture
// stays above a soft keyboard.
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
