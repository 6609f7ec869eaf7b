// A loopback quote server speaking the terminal's feed protocol, for tests and for trying the page
// against live quotes. Tests steer it: quotes to send, and modes that misbehave on purpose.
import http from 'node:http';
import { WebSocketServer } from 'ws';

/**
 * How a new connection is treated:
 * normal — greeting, then a snapshot once the page subscribes;
 * silent — accepted, and nothing is ever sent;
 * close — accepted and closed at once;
 * refuse — the upgrade is answered with 503;
 * garbage — junk frames instead of the protocol;
 * flap — as normal, then after the snapshot the upstream flag flips down and back up in
 *   heartbeats, two every millisecond (about 2,000 flips a second) until `stopFlapping`.
 */
export const MODES = Object.freeze(['normal', 'silent', 'close', 'refuse', 'garbage', 'flap']);
const SPEAKS = new Set(['normal', 'flap']);

const JUNK = ['not json', '{"t":"snap","q":', '', '\u0000\u0001', '[1,2,3]', 'null', '42', '"salom"',
  '{"t":"snap","q":null}', '{"t":"q","q":[1,2]}', '{"t":"snap","q":{"EURUSD":"1.1"}}'];

/**
 * Starts the server on 127.0.0.1 (port 0 picks a free one). Options: source name `manba`, upstream
 * state `ulangan`, the snapshot `quotes` (symbol → [bid, ask, ms]), the starting `mode`.
 */
export async function startQuoteServer({ port = 0, manba = 'test', ulangan = true, quotes = {}, mode = 'normal' } = {}) {
  const state = { mode, manba, ulangan, quotes: { ...quotes } };
  const sockets = new Set();
  const received = [];
  let upgrades = 0;
  let flips = 0;

  const httpServer = http.createServer((req, res) => {
    res.writeHead(426, { 'content-type': 'text/plain' });
    res.end('WebSocket only');
  });
  const wss = new WebSocketServer({ noServer: true });

  httpServer.on('upgrade', (req, socket, head) => {
    upgrades++;
    if (state.mode === 'refuse') {
      socket.end('HTTP/1.1 503 Service Unavailable\r\nConnection: close\r\nContent-Length: 0\r\n\r\n');
      return;
    }
    wss.handleUpgrade(req, socket, head, (ws) => accept(ws, req));
  });

  function send(ws, msg) {
    if (ws.readyState === ws.OPEN) ws.send(typeof msg === 'string' ? msg : JSON.stringify(msg));
  }

  function accept(ws, req) {
    const conn = { ws, origin: req.headers.origin ?? null, path: req.url, mode: state.mode };
    sockets.add(conn);
    ws.on('close', () => {
      clearInterval(conn.flapper);
      sockets.delete(conn);
    });
    ws.on('message', (data) => {
      const text = data.toString();
      received.push(text);
      if (!SPEAKS.has(conn.mode)) return;
      let msg = null;
      try { msg = JSON.parse(text); } catch { /* not for us */ }
      if (msg?.sub !== '*') return;
      send(ws, { t: 'snap', q: state.quotes });
      if (conn.mode === 'flap') conn.flapper = setInterval(() => flap(ws), 1);
    });
    if (conn.mode === 'close') ws.close(1011, 'going away');
    else if (conn.mode === 'garbage') for (const junk of JUNK) send(ws, junk);
    else if (SPEAKS.has(conn.mode)) send(ws, { t: 'salom', manba: state.manba, ulangan: state.ulangan });
  }

  // One flip down and back up: the page sees its upstream lost and regained within a millisecond.
  function flap(ws) {
    send(ws, { t: 'hb', manba: state.manba, ulangan: false });
    send(ws, { t: 'hb', manba: state.manba, ulangan: true });
    flips += 2;
  }

  const live = () => [...sockets].filter((c) => c.mode !== 'silent');
  const broadcast = (msg) => { for (const c of live()) send(c.ws, msg); };

  await new Promise((ok) => httpServer.listen(port, '127.0.0.1', ok));
  const bound = httpServer.address().port;

  return {
    port: bound,
    url: `ws://127.0.0.1:${bound}/ws/narx`,
    /** Texts the pages sent, in arrival order. */
    received,
    /** Upstream flag changes sent by flapping connections. */
    get flips() { return flips; },
    /** Ends the flapping of every connection; each ends with its upstream reported up. */
    stopFlapping() { for (const c of sockets) clearInterval(c.flapper); },
    /** Upgrade requests seen, refused ones included. */
    get upgrades() { return upgrades; },
    /** Open connections with the Origin and path each page used. */
    get connections() { return [...sockets].map(({ origin, path, mode: m }) => ({ origin, path, mode: m })); },
    setMode(m) {
      if (!MODES.includes(m)) throw new Error(`mode must be one of ${MODES.join(', ')}, got ${m}`);
      state.mode = m;
    },
    /** Replaces the snapshot sent to the next subscriber. */
    setQuotes(q) { state.quotes = { ...q }; },
    /** Sends an update of some symbols to every open connection. */
    update(q) { broadcast({ t: 'q', q }); },
    snapshot(q = state.quotes) { broadcast({ t: 'snap', q }); },
    heartbeat({ manba: m = state.manba, ulangan: up = state.ulangan } = {}) {
      state.manba = m;
      state.ulangan = up;
      broadcast({ t: 'hb', manba: m, ulangan: up });
    },
    /** Sends a raw text frame (junk included) to every open connection. */
    sendRaw(text) { broadcast(text); },
    /** Closes every open connection from the server side. */
    dropAll(code = 1001) { for (const c of sockets) c.ws.close(code); },
    async stop() {
      for (const c of sockets) c.ws.terminate();
      wss.close();
      await new Promise((ok) => httpServer.close(ok));
    },
  };
}

// Run by hand: node tests/servers/quote-server/index.mjs [port] — a slowly moving EURUSD and XAUUSD.
if (import.meta.url === `file://${process.argv[1]}`) {
  const base = { EURUSD: 1.1642, XAUUSD: 4012.5 };
  const srv = await startQuoteServer({ port: Number(process.argv[2] ?? 8080), manba: 'sim' });
  const quotes = () => Object.fromEntries(Object.entries(base).map(([k, mid]) => {
    const m = mid * (1 + (Math.random() - 0.5) * 1e-4);
    return [k, [m * (1 - 2e-5), m * (1 + 2e-5), Date.now()]];
  }));
  srv.setQuotes(quotes());
  setInterval(() => srv.update(quotes()), 1000);
  setInterval(() => srv.heartbeat(), 10000);
  console.log(`quote server at ${srv.url}`);
}
