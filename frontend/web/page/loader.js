// Programs' modules: a module's script and its WebAssembly, each fetched once, the latter with
// a progress bar; a program that cannot be fetched leaves one line and a reload button.
import { offer, say } from './layout.js';
import { fetchBytes } from './site_files.js';

const { tr } = window.kysymoraMessages;
const progress = document.getElementById('progress');

const scripts = {};
const binaries = {};
const loading = new Map();

function showProgress() {
  let got = 0;
  let total = 0;
  for (const [, p] of loading) {
    got += p.got;
    total += p.total;
  }
  progress.hidden = loading.size === 0;
  if (total > 0) progress.value = got / total;
  else progress.removeAttribute('value');
}

// The texts a module speaks beyond the page's: the pack reader's faults.
const k_texts = { kysf30_toml: 'pack_messages' };

function script(name) {
  if (!scripts[name]) {
    scripts[name] = new Promise((resolve, reject) => {
      const element = document.createElement('script');
      element.src = `${name}.js`;
      element.onload = () => resolve(window[`kysymora_${name}`]);
      element.onerror = () => {
        delete scripts[name];
        reject(new Error(`${name}.js`));
      };
      document.head.append(element);
    });
  }
  return scripts[name];
}

// The module's factory (its script defines kysymora_NAME), with its texts.
export async function loadScript(name) {
  const [factory] = await Promise.all([script(name), k_texts[name] ? script(k_texts[name]) : null]);
  return factory;
}

export function loadBinary(name) {
  if (!binaries[name]) {
    const entry = { got: 0, total: 0 };
    loading.set(name, entry);
    showProgress();
    binaries[name] = fetchBytes(`${name}.wasm`, (got, total) => {
      entry.got = got;
      entry.total = total;
      showProgress();
    }).finally(() => {
      loading.delete(name);
      showProgress();
    });
    binaries[name].catch(() => { delete binaries[name]; });
  }
  return binaries[name];
}

export function loadFailed(name, error) {
  console.warn(`${name}: ${error && error.message ? error.message : error}`);
  say(tr('The game could not be loaded: the connection to the server broke or a file is missing.'));
  offer('reload', true);
}
