#!/usr/bin/env node
// A static server for the web version's site, with what a game page needs:
// the right types (application/wasm), the precompressed .br/.gz files where
// the browser takes them, and revalidation instead of stale caches (the
// service worker does the offline part).
//   node tools/web/serve.mjs [--root DIR] [--port N] [--lan]
// By default it listens on 127.0.0.1 only; --lan listens on every interface,
// which exposes the game to the network the machine is on.
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.webmanifest': 'application/manifest+json',
  '.json': 'application/json', '.png': 'image/png', '.svg': 'image/svg+xml',
  '.txt': 'text/plain; charset=utf-8', '.css': 'text/css; charset=utf-8',
};

// Resolves the request's file under one of the roots, or null.
function find(roots, urlPath) {
  let rel;
  try { rel = decodeURIComponent(urlPath.split('?')[0]); } catch { return null; }
  if (rel.includes('\0')) return null;
  for (const root of roots) {
    let file = path.join(root, path.normalize(rel));
    if (file !== root && !file.startsWith(root + path.sep)) continue;
    try {
      if (fs.statSync(file).isDirectory()) file = path.join(file, 'index.html');
      if (fs.statSync(file).isFile()) return file;
    } catch { /* not under this root */ }
  }
  return null;
}

function handler(roots, counts) {
  return (req, res) => {
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      res.writeHead(405, { Allow: 'GET, HEAD' }).end();
      return;
    }
    const file = find(roots, new URL(req.url, 'http://x').pathname);
    if (!file) {
      res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
      return;
    }
    const accept = String(req.headers['accept-encoding'] || '');
    let body = file, encoding = null;
    for (const [enc, ext] of [['br', '.br'], ['gzip', '.gz']]) {
      if (new RegExp(`\\b${enc}\\b`).test(accept) && fs.existsSync(file + ext)) {
        body = file + ext; encoding = enc; break;
      }
    }
    const st = fs.statSync(body);
    const etag = `"${st.size.toString(16)}-${Math.floor(st.mtimeMs).toString(16)}${encoding ? '-' + encoding : ''}"`;
    const headers = {
      'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
      'Cache-Control': 'no-cache', ETag: etag, Vary: 'Accept-Encoding',
      'X-Content-Type-Options': 'nosniff',
    };
    if (encoding) headers['Content-Encoding'] = encoding;
    if (req.headers['if-none-match'] === etag) {
      res.writeHead(304, headers).end();
      return;
    }
    headers['Content-Length'] = st.size;
    counts.bytes += st.size;
    res.writeHead(200, headers);
    if (req.method === 'HEAD') { res.end(); return; }
    fs.createReadStream(body).pipe(res);
  };
}

// Serves the roots (the first that has a path wins); resolves to the server
// once it listens. port 0: any free port (server.address().port).
// server.sent.bytes counts the bodies sent.
export function serve({ roots, port = 8000, host = '127.0.0.1' }) {
  const abs = roots.map((r) => path.resolve(r));
  const counts = { bytes: 0 };
  const server = http.createServer(handler(abs, counts));
  server.sent = counts;
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => resolve(server));
  });
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const args = process.argv.slice(2);
  let root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../build-web/site');
  let port = 8000, lan = false;
  for (let i = 0; i < args.length; ++i) {
    if (args[i] === '--root') root = args[++i];
    else if (args[i] === '--port') port = Number(args[++i]);
    else if (args[i] === '--lan') lan = true;
    else { console.error(`usage: serve.mjs [--root DIR] [--port N] [--lan]`); process.exit(2); }
  }
  if (!Number.isInteger(port) || port < 0 || port > 65535) { console.error('serve: --port must be 0-65535'); process.exit(2); }
  if (!fs.existsSync(path.join(root, 'index.html'))) { console.error(`serve: no site in ${root}`); process.exit(1); }
  const host = lan ? '0.0.0.0' : '127.0.0.1';
  serve({ roots: [root], port, host }).then((server) => {
    const p = server.address().port;
    console.log(`Kavindor is served from ${root}`);
    console.log(`  open http://127.0.0.1:${p}/`);
    if (lan) {
      console.log('  on the network (anyone on it can reach this):');
      for (const list of Object.values(os.networkInterfaces()))
        for (const a of list || [])
          if (a.family === 'IPv4' && !a.internal) console.log(`    http://${a.address}:${p}/`);
    }
    console.log('Ctrl+C stops it.');
  }, (e) => { console.error(`serve: ${e.message}`); process.exit(1); });
}
