// The page around the game, put together: the screen (screen.js), the keys (keys.js), the
// sound (audio.js), the player's files (storage.js), the shipped ones (site_files.js), a
// teacher's packs (packs.js), the programs' modules (loader.js) and the programs in the page
// (game.js), the service worker and the site's versions (updates.js). What the page leaves
// until the main menu shows comes then: the sounds, and the service worker.
import { audioState } from './audio.js';
import { gameSeen, resetSettings, restart, start, whenMenuShows } from './game.js';
import { focusKeys, keysSeen, takeKeys } from './keys.js';
import { followWindow, say } from './layout.js';
import { loadBinary, loadFailed, loadScript } from './loader.js';
import { fetchPacks, packsAsked, takeOpenedPacks } from './packs.js';
import { offerShare, takeShare } from './share.js';
import { blinkVisible, screenSeen } from './screen.js';
import { fetchShipped, fetchSounds } from './site_files.js';
import './reader.js';
import { steadySeen } from './steady.js';
import { voiceSeen } from './voice.js';
import { storageNotes } from './storage.js';

const { tr, filled } = window.kysymoraMessages;

// A class server's page (kysymora --class): the class module, and no service worker, whose
// cached page would outlive the class.
const inClass = new URLSearchParams(window.location.search).has('class');
if (inClass) import('./class.js').catch((e) => console.warn(`class: ${e}`));

// The service worker's part, fetched only then: nothing before the menu waits for it.
let updates = null;
whenMenuShows(() => {
  fetchSounds();
  if (!inClass) {
    import('./updates.js').then((module) => {
      updates = module;
      module.registerWorker();
    }, (e) => console.warn(`updates: ${e}`));
  }
});

// What tests and measurements look at.
window.kysymora = {
  get waiting() { return keysSeen.waiting; },
  get waits() { return keysSeen.waits; },
  get frames() { return screenSeen.frames; },
  get events() { return gameSeen.events; },
  get blinkVisible() { return blinkVisible(); },
  // How often the picture was drawn whole and how often only a blink's part.
  drawCounts: () => screenSeen.drawCounts(),
  get program() { return gameSeen.program; },
  get firstWait() { return gameSeen.firstWait; },
  get storageNotes() { return storageNotes(); },
  get queued() { return keysSeen.queued; },
  get audioState() { return audioState(); },
  // The 640x350 look the player sees now, as RGBA.
  look: () => screenSeen.look(),
  get said() { return screenSeen.said; },
  get steady() { return steadySeen.steady; },
  get speaking() { return voiceSeen.speaking; },
  // The service worker has kept the whole site (or said how many files it could not keep); a
  // new version waits for the next load.
  get keptAll() { return updates !== null && updates.updatesSeen.missing === 0; },
  get missing() { return updates && updates.updatesSeen.missing; },
  get newVersion() { return updates !== null && updates.updatesSeen.newVersion; },
  get version() { return (window.kysymoraSite || {}).version; },
};

takeKeys();
takeOpenedPacks(() => {
  restart();
  offerShare();
  focusKeys();
});
takeShare();
document.getElementById('reset').addEventListener('click', async () => {
  await resetSettings();
  focusKeys();
});
document.getElementById('reload').addEventListener('click', () => window.location.reload());
followWindow();
focusKeys();
// The main program's module, fetched beside the rest: with the pack reader when the address
// asks for packs.
const first = packsAsked() ? 'kysf30_toml' : 'kysf30';
loadScript(first).catch(() => {});
loadBinary(first).catch(() => {});
fetchShipped().then(fetchPacks).then((missing) => {
  offerShare();
  if (missing.length === 0) {
    start('kysf30');
  } else {
    say(filled(tr('The question pack %s was not found (packs/NAME.toml beside the page, or an address): the game ' +
      'was not started.'), missing.join(', ')));
  }
}, (e) => loadFailed('kysf30', e));
