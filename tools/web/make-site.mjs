#!/usr/bin/env node
// Assembles the web version's static site from a web build:
//   node tools/web/make-site.mjs BUILD_DIR [OUT_DIR]   (OUT_DIR: BUILD_DIR/site)
// The page, its loader and service worker (both stamped with the build's
// identity, a hash of every file), the game's .js/.wasm/.data, the manifest
// and icons rasterised from assets/desktop/kavindor.svg with rsvg-convert;
// each text or binary file also precompressed as .br and .gz.
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const build = path.resolve(process.argv[2] || path.join(repo, 'build-web'));
const out = path.resolve(process.argv[3] || path.join(build, 'site'));
const web = path.join(repo, 'web');

const fail = (why) => { console.error(`make-site: ${why}`); process.exit(1); };
for (const f of ['kavindor.js', 'kavindor.wasm', 'kavindor.data'])
  if (!fs.existsSync(path.join(build, f))) fail(`no ${f} in ${build}: build the web version first`);

// Written beside the old site, then put in its place: a server never serves half of each.
const next = `${out}.new`;
fs.rmSync(next, { recursive: true, force: true });
fs.mkdirSync(path.join(next, 'icons'), { recursive: true });

const copy = (from, name) => fs.copyFileSync(from, path.join(next, name));
copy(path.join(web, 'index.html'), 'index.html');
copy(path.join(web, 'manifest.webmanifest'), 'manifest.webmanifest');
for (const f of ['kavindor.js', 'kavindor.wasm', 'kavindor.data']) copy(path.join(build, f), f);

const svg = path.join(repo, 'assets/desktop/kavindor.svg');
const icon = (name, size, extra = []) => {
  try {
    execFileSync('rsvg-convert', [...(extra.length ? extra : ['-w', String(size), '-h', String(size)]),
      '-o', path.join(next, 'icons', name), svg]);
  } catch (e) {
    fail(`rsvg-convert failed (${e.message}): install librsvg2-bin (./setup web does)`);
  }
};
icon('icon-180.png', 180);
icon('icon-192.png', 192);
icon('icon-512.png', 512);
// A maskable icon keeps its picture inside the middle 80 %.
icon('icon-maskable-512.png', 512, ['--page-width', '512', '--page-height', '512', '--left', '51',
  '--top', '51', '-w', '410', '-h', '410', '-b', 'black']);
const manifest = JSON.parse(fs.readFileSync(path.join(next, 'manifest.webmanifest'), 'utf8'));
manifest.icons = manifest.icons.map((i) => (i.purpose === 'maskable' ? { ...i, src: 'icons/icon-maskable-512.png' } : i));
fs.writeFileSync(path.join(next, 'manifest.webmanifest'), `${JSON.stringify(manifest, null, 2)}\n`);

// The build's identity: every file the page may load, and the two templates.
const files = ['index.html', 'manifest.webmanifest', 'kavindor.js', 'kavindor.wasm', 'kavindor.data',
  ...fs.readdirSync(path.join(next, 'icons')).sort().map((f) => `icons/${f}`)];
const hash = createHash('sha256');
for (const f of files) hash.update(f).update(fs.readFileSync(path.join(next, f)));
for (const t of ['boot.js', 'sw.js']) hash.update(t).update(fs.readFileSync(path.join(web, t)));
const id = hash.digest('hex').slice(0, 16);

const sizes = {};
for (const f of ['kavindor.wasm', 'kavindor.data']) sizes[f] = fs.statSync(path.join(next, f)).size;
const stamp = (template, values) => {
  let text = fs.readFileSync(path.join(web, template), 'utf8');
  for (const [k, v] of Object.entries(values)) text = text.split(k).join(v);
  fs.writeFileSync(path.join(next, template), text);
};
stamp('boot.js', { '@BUILD@': id, "'@SIZES@'": JSON.stringify(sizes) });
const sha = (f) => createHash('sha256').update(fs.readFileSync(path.join(next, f))).digest('hex');
const listed = [['./', sha('index.html')], ['boot.js', sha('boot.js')], ...files.map((f) => [f, sha(f)])];
stamp('sw.js', { '@BUILD@': id, "'@FILES@'": JSON.stringify(listed) });
fs.writeFileSync(path.join(next, 'build.txt'), `${id}\n`);

for (const f of [...files, 'boot.js', 'sw.js']) {
  if (f.endsWith('.png')) continue;
  const body = fs.readFileSync(path.join(next, f));
  const br = zlib.brotliCompressSync(body, { params: {
    [zlib.constants.BROTLI_PARAM_QUALITY]: 11, [zlib.constants.BROTLI_PARAM_SIZE_HINT]: body.length } });
  const gz = zlib.gzipSync(body, { level: 9 });
  if (br.length < body.length) fs.writeFileSync(path.join(next, `${f}.br`), br);
  if (gz.length < body.length) fs.writeFileSync(path.join(next, `${f}.gz`), gz);
}

fs.rmSync(out, { recursive: true, force: true });
fs.renameSync(next, out);
console.log(`make-site: build ${id} in ${out}`);
