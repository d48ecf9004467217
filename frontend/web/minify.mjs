// Shortens a program module's script after the link (Debian's node-terser): emscripten's own
// optimiser leaves its runtime's names as they are, which is a quarter of the script's bytes
// on the wire. Only names inside the module's function are shortened; the page reaches the
// module by the global name of its factory and by Module['...'] alone.
//
// node frontend/web/minify.mjs FILE.js
import fs from 'node:fs';
import { createRequire } from 'node:module';

const { minify } = createRequire(import.meta.url)('terser');
const [file] = process.argv.slice(2);
const result = await minify(fs.readFileSync(file, 'utf8'), { compress: true, mangle: true, toplevel: false });
fs.writeFileSync(file, result.code);
