// "Share the pack": the link that plays the packs the page plays, with the pack itself in the
// address's fragment (#pack=..., which the browser never sends to a server), and its QR code
// for a phone. The desktop's `kysymora --share-pack` makes the same kind of link. The QR code
// is drawn by qrcode-generator (npm, MIT, one file without dependencies), which the build puts
// beside the page as qrcode.mjs; a page built without it shows the link alone.
const { tr, filled } = window.kysymoraMessages;
import { packsPlayed } from './packs.js';
import { arrange } from './layout.js';

// A phone reads a code off a board reliably up to version 25 (117 modules a side); the
// desktop refuses a longer link by the same measure.
const k_largest_modules = 17 + 4 * 25;

// A pack's bytes as the link carries them: comment lines left out (the reader needs none of
// them but GIFT's "// kysymora:" lines), raw deflate, base64url.
async function fragmentOf(pack) {
  let text = new TextDecoder().decode(pack.bytes);
  const multiLine = text.includes('"""') || text.includes("'''");
  text = text.split('\n').filter((line) => {
    const t = line.trim();
    if (t.startsWith('//')) return t.startsWith('// kysymora:');
    return !(t.startsWith('#') && !multiLine);
  }).join('\n');
  const stream = new Blob([new TextEncoder().encode(text)]).stream().pipeThrough(new CompressionStream('deflate-raw'));
  const bytes = new Uint8Array(await new Response(stream).arrayBuffer());
  let binary = '';
  for (const b of bytes) binary += String.fromCharCode(b);
  const data = btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  return `pack=${data}&name=${encodeURIComponent(pack.file)}`;
}

async function drawCode(canvas, link) {
  const library = await import('./qrcode.mjs').catch(() => null);
  if (!library) return null;
  const code = library.default(0, 'M');
  code.addData(link, 'Byte');
  code.make();
  const count = code.getModuleCount();
  if (count > k_largest_modules) return count;
  // Four modules of quiet zone, each module a few pixels: black on white whatever the theme.
  const scale = Math.max(2, Math.floor(360 / (count + 8)));
  canvas.width = canvas.height = (count + 8) * scale;
  const g = canvas.getContext('2d');
  g.fillStyle = '#fff';
  g.fillRect(0, 0, canvas.width, canvas.height);
  g.fillStyle = '#000';
  for (let r = 0; r < count; r++) {
    for (let c = 0; c < count; c++) if (code.isDark(r, c)) g.fillRect((c + 4) * scale, (r + 4) * scale, scale, scale);
  }
  return count;
}

async function show(panel) {
  const list = panel.querySelector('#share-links');
  list.replaceChildren();
  const base = window.location.href.split('#')[0].split('?')[0];
  for (const pack of packsPlayed()) {
    const link = `${base}#${await fragmentOf(pack)}`;
    const item = document.createElement('div');
    const name = document.createElement('p');
    const field = document.createElement('input');
    field.readOnly = true;
    field.value = link;
    field.className = 'share-link';
    field.setAttribute('aria-label', filled(tr('The link of %s'), pack.shown));
    const canvas = document.createElement('canvas');
    canvas.className = 'share-qr';
    canvas.setAttribute('role', 'img');
    canvas.setAttribute('aria-label', filled(tr('The QR code of the link of %s'), pack.shown));
    item.append(name, field, canvas);
    list.append(item);
    const modules = await drawCode(canvas, link);
    const version = modules ? (modules - 17) / 4 : 0;
    if (modules && modules > k_largest_modules) {
      canvas.remove();
      name.textContent = filled(tr('%s: the link is too long for a QR code a phone reads reliably (%d characters): ' +
        'put the file in packs/ beside the page and share the address ?pack=NAME'), pack.shown, link.length);
    } else {
      name.textContent = modules
        ? filled(tr('%s: %d characters, a QR code of version %d'), pack.shown, link.length, version)
        : filled(tr('%s: %d characters'), pack.shown, link.length);
    }
  }
  panel.hidden = false;
  arrange();
}

export function takeShare() {
  const button = document.getElementById('share-pack');
  const panel = document.getElementById('share');
  button.addEventListener('click', () => {
    if (!panel.hidden) {
      panel.hidden = true;
      arrange();
      return;
    }
    show(panel).catch(() => {});
  });
}

// The button shows while the page plays packs of the player's or the address's.
export function offerShare() {
  const played = packsPlayed().length > 0;
  document.getElementById('share-pack').hidden = !played;
  if (!played) document.getElementById('share').hidden = true;
  arrange();
}
