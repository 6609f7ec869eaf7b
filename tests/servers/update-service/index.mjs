// A loopback update service for the test variant of the program: it answers the manifest
// address and serves packages, as the test steers it, and signs packages with the test key.
import http from 'node:http';
import https from 'node:https';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, writeFileSync, readFileSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const HERE = path.dirname(fileURLToPath(import.meta.url));
/** The environment variable that gives the test variant the port of its update service. */
export const PORT_VARIABLE = 'TVK_TEST_UPDATE_PORT';
export const MANIFEST_PATH = '/desktop/latest.json';
/** The key pair the test variant trusts; the secret key has no password. */
export const TEST_SECRET_KEY = path.join(HERE, 'test-key.key');

/**
 * Signs `bytes` with the test key through the minisign program and gives the signature file
 * base64-encoded, as a manifest carries it. `legacy` makes an "Ed" signature instead of "ED".
 */
export function sign(bytes, { legacy = false, comment = 'TELVAROK test package', key = TEST_SECRET_KEY } = {}) {
  const dir = mkdtempSync(path.join(os.tmpdir(), 'tvk-sign-'));
  try {
    const file = path.join(dir, 'package');
    writeFileSync(file, bytes);
    execFileSync('minisign', ['-S', ...(legacy ? ['-l'] : []), '-s', key, '-m', file, '-t', comment],
      { stdio: 'ignore', timeout: 10_000 });
    return readFileSync(`${file}.minisig`).toString('base64');
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

/** The certificate the test variant trusts for https on 127.0.0.1, with its key. */
export const TLS = { cert: path.join(HERE, 'test-tls.crt'), key: path.join(HERE, 'test-tls.key') };

const CHUNK = Buffer.alloc(1024 * 1024);

// `size` bytes of zeros, a chunk at a time as the reader takes them; `declared` sends the length.
function stream(res, reply) {
  const headers = { 'content-type': 'application/octet-stream' };
  if (reply.declared) headers['content-length'] = String(reply.size);
  res.writeHead(reply.status, headers);
  let left = reply.size;
  const more = () => {
    while (left > 0) {
      const n = Math.min(left, CHUNK.length);
      left -= n;
      if (!res.write(n === CHUNK.length ? CHUNK : CHUNK.subarray(0, n))) return res.once('drain', more);
    }
    res.end();
  };
  res.on('error', () => {});
  more();
}

/**
 * Starts the service on a free port of 127.0.0.1 (with `tls`, an https one with the test
 * certificate); `env` is what the test variant's environment needs to ask it. Steer it through
 * the returned object:
 * `manifest` — { status, body } answered at MANIFEST_PATH (body: an object sent as JSON, or text);
 * `packages` — path → { status, body, headers } for package downloads, or { status, size,
 * declared } for `size` bytes streamed (with their length declared when `declared`).
 * or { status, stall: true } for a body that starts and then stalls until `releaseStalled()`.
 * `requests` lists every request as { path, accept }. Any other path, "/broken" included, is 500.
 */
export async function startUpdateService({ tls = false } = {}) {
  const stalled = new Set();
  const service = {
    manifest: { status: 204 },
    packages: new Map(),
    requests: [],
    stalled: () => stalled.size,
    /** Breaks off every stalled body; their downloads then fail. */
    releaseStalled: () => { for (const res of stalled) res.destroy(); stalled.clear(); },
  };
  const handle = (req, res) => {
    const { pathname } = new URL(req.url, 'http://x');
    service.requests.push({ path: req.url, accept: req.headers.accept ?? null });
    const reply = pathname === MANIFEST_PATH ? service.manifest : service.packages.get(pathname) ?? { status: 500 };
    if (reply.size !== undefined) return stream(res, reply);
    if (reply.stall) {
      res.writeHead(reply.status, { 'content-type': 'application/octet-stream', 'content-length': '1000000' });
      res.write(CHUNK.subarray(0, 10));
      stalled.add(res);
      return undefined;
    }
    const body = reply.body === undefined ? '' : typeof reply.body === 'object' && !Buffer.isBuffer(reply.body)
      ? JSON.stringify(reply.body) : reply.body;
    res.writeHead(reply.status, { 'content-type': pathname === MANIFEST_PATH ? 'application/json' : 'application/octet-stream', ...reply.headers });
    res.end(reply.status === 204 ? undefined : body);
  };
  const server = tls
    ? https.createServer({ cert: readFileSync(TLS.cert), key: readFileSync(TLS.key) }, handle)
    : http.createServer(handle);
  await new Promise((ok, no) => { server.once('error', no); server.listen(0, '127.0.0.1', ok); });
  const port = server.address().port;
  service.env = { [PORT_VARIABLE]: String(port) };
  service.url = (p) => `${tls ? 'https' : 'http'}://127.0.0.1:${port}${p}`;
  service.close = () => new Promise((ok) => { server.closeAllConnections(); server.close(ok); });
  return service;
}
