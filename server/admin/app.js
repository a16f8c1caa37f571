// The operators' console: plain DOM, every value set as text (never parsed
// as markup). The session id stays in its HttpOnly cookie; this page holds
// only the session's CSRF token, sent with every action.
'use strict';

const state = { csrf: '', player: null };
const $ = (id) => document.getElementById(id);

function el(tag, text, cls) {
  const e = document.createElement(tag);
  if (text !== undefined && text !== null) e.textContent = String(text);
  if (cls) e.className = cls;
  return e;
}
function when(t) { return t ? new Date(t * 1000).toLocaleString() : '—'; }
function fill(tbody, rows) { tbody.replaceChildren(...rows); }
function row(cells) {
  const tr = el('tr');
  for (const c of cells) {
    if (c instanceof Node) { const td = el('td'); td.append(c); tr.append(td); } else tr.append(el('td', c));
  }
  return tr;
}
function facts(dl, pairs) {
  dl.replaceChildren();
  for (const [k, v, cls] of pairs) { dl.append(el('dt', k)); dl.append(el('dd', v, cls)); }
}
function notice(text, isError) {
  const n = $('notice');
  n.textContent = text;
  n.className = isError ? 'error' : '';
  n.hidden = false;
}

async function api(path, body) {
  const opts = { credentials: 'same-origin', headers: {} };
  if (body !== undefined) {
    opts.method = 'POST';
    opts.headers['Content-Type'] = 'application/json';
    opts.headers['X-CSRF-Token'] = state.csrf;
    opts.body = JSON.stringify(body);
  }
  const res = await fetch('/admin/api/' + path, opts);
  let data = {};
  try { data = await res.json(); } catch (e) { data = { error: 'the server answered ' + res.status }; }
  if (res.status === 401 && path !== 'login' && path !== 'session') show('login');
  if (!res.ok) throw new Error(data.error || ('HTTP ' + res.status));
  return data;
}

function show(view) {
  $('notice').hidden = true;
  for (const v of document.querySelectorAll('.view')) v.hidden = v.id !== 'view-' + view;
  for (const t of document.querySelectorAll('.tab')) t.classList.toggle('on', t.dataset.view === view);
  $('nav').hidden = view === 'login';
  if (view === 'audit') loadAudit().catch((e) => notice(e.message, true));
  if (view === 'economy') loadEconomy().catch((e) => notice(e.message, true));
}

function loggedIn(s) {
  state.csrf = s.csrf;
  $('who').textContent = 'operator: ' + s.operator;
  show('players');
}

// ---- players -------------------------------------------------------------

async function search(q) {
  const data = await api('players?q=' + encodeURIComponent(q));
  const t = $('results');
  fill(t.tBodies[0], data.players.map((p) => {
    const tr = row([p.user_id, p.code, p.nickname, p.score, p.banned ? 'banned' : 'active']);
    tr.addEventListener('click', () => openPlayer(p.user_id).catch((e) => notice(e.message, true)));
    return tr;
  }));
  t.hidden = false;
  if (data.players.length === 0) notice('no player matches ' + q, true);
  if (data.players.length === 1) await openPlayer(data.players[0].user_id);
}

function auditRows(rows, withPlayer) {
  return rows.map((a) => row([when(a.at), a.operator, ...(withPlayer ? [a.user_id] : []), a.action, a.reason,
    el('span', JSON.stringify(a.before)), el('span', JSON.stringify(a.after))]));
}

async function openPlayer(id) {
  const p = await api('player?id=' + id);
  state.player = p;
  $('player').hidden = false;
  $('p-title').textContent = p.nickname + ' · #' + p.user_id + (p.banned ? ' · BANNED' : '');
  $('p-title').className = p.banned ? 'banned' : '';
  facts($('p-facts'), [
    ['coins', p.money, 'big'], ['diamonds', p.diamond, 'big'], ['login code', p.code], ['level', p.level],
    ['stage', p.stage], ['best score', p.score], ['rank', p.rank], ['state', p.banned ? 'banned' : 'active', p.banned ? 'banned' : ''],
  ]);
  facts($('p-themes'), [
    ['heroes', p.heroes.map((h) => h.name + ' (' + h.id + ')').join(', ') || '—'],
    ['skins', p.skins.map((h) => h.name + ' (' + h.id + ')').join(', ') || '—'],
    ['talents', p.talents.map((h) => h.name + ' (' + h.id + ')').join(', ') || '—'],
  ]);
  const items = Array.isArray(p.items) ? [] : Object.entries(p.items || {});
  facts($('p-items'), items.length ? items.map(([k, v]) => ['fragment ' + k, v]) : [['—', 'none']]);
  facts($('p-sign'), [
    ['signed days', p.sign.sign_days ?? 0], ['last sign-in', p.sign.sign_date || '—'],
    ['draws free / video / diamond today', [p.lottery.day_free_times, p.lottery.day_video_times, p.lottery.day_diamond_times].map((v) => v ?? 0).join(' / ')],
    ['prize waiting', p.lottery.prize ? JSON.stringify(p.lottery.prize) : 'no'],
  ]);
  $('p-tokens').replaceChildren(...(p.tokens.length ? p.tokens.map((t) => el('li', 'live until ' + when(t.expires_at))) : [el('li', 'none')]));
  $('p-ach').textContent = JSON.stringify(p.achievements);
  fill($('p-boxes').tBodies[0], p.boxes.map((b) => {
    const reset = el('button', 'Reset');
    reset.type = 'button';
    reset.disabled = !!b.empty;
    reset.addEventListener('click', () => act('reset-box', { slot: b.slot }, $('acct-reason')));
    return row(['slot ' + b.slot, b.empty ? 'empty' : 'box ' + b.box, b.empty ? '' : (b.ready ? 'ready' : 'opens ' + when(b.opens_at)), reset]);
  }));
  fill($('p-calls').tBodies[0], p.recent_calls.map((c) => row([when(c.at), c.path, c.code])));
  fill($('p-audit').tBodies[0], auditRows(p.audit, false));
  $('ban-btn').hidden = p.banned;
  $('unban-btn').hidden = !p.banned;
}

async function act(action, extra, reasonInput) {
  if (!state.player) return;
  const reason = reasonInput.value.trim();
  if (!reason) { notice('every action needs a reason', true); reasonInput.focus(); return; }
  try {
    const r = await api(action, { id: state.player.user_id, reason, ...extra });
    notice(r.action + ' done for #' + r.user_id);
    reasonInput.value = '';
    await openPlayer(state.player.user_id);
  } catch (e) {
    notice(e.message, true);
  }
}

// ---- audit and economy ----------------------------------------------------

async function loadAudit() {
  const data = await api('audit');
  fill($('audit-all').tBodies[0], auditRows(data.audit, true));
}

const SVG = 'http://www.w3.org/2000/svg';
function svg(tag, attrs, text) {
  const e = document.createElementNS(SVG, tag);
  for (const [k, v] of Object.entries(attrs)) e.setAttribute(k, v);
  if (text !== undefined) e.textContent = String(text);
  return e;
}
// Horizontal bars, one or two series per row: [{label, a, b}].
function bars(host, rows, names) {
  const width = 460, rowH = 20, labelW = 150, max = Math.max(1, ...rows.map((r) => Math.max(r.a, r.b || 0)));
  const height = Math.max(24, rows.length * rowH + 6);
  // Drawn in its own units and scaled to the card's width.
  const s = svg('svg', { width: '100%', viewBox: `0 0 ${width} ${height}`, preserveAspectRatio: 'xMinYMin meet', role: 'img' });
  rows.forEach((r, i) => {
    const y = i * rowH + 3, scale = (width - labelW - 60) / max;
    s.append(svg('text', { x: 0, y: y + 13 }, r.label));
    s.append(svg('rect', { class: 'bar', x: labelW, y, width: Math.max(1, r.a * scale), height: names.length > 1 ? 8 : 15 }));
    if (names.length > 1) s.append(svg('rect', { class: 'bar2', x: labelW, y: y + 8, width: Math.max(r.b ? 1 : 0, (r.b || 0) * scale), height: 7 }));
    s.append(svg('text', { x: labelW + Math.max(r.a, r.b || 0) * scale + 4, y: y + 13 }, names.length > 1 ? r.a + ' / ' + r.b : r.a));
  });
  const legend = el('div', null, 'legend');
  names.forEach((n, i) => legend.append(el('span', (i ? '  ■ ' : '■ ') + n, 'k' + (i + 1))));
  host.replaceChildren(s, legend);
  if (rows.length === 0) host.replaceChildren(el('p', 'nothing yet', 'legend'));
}

async function loadEconomy() {
  const e = await api('economy');
  facts($('e-facts'), [
    ['coins in circulation', e.money_in_circulation, 'big'], ['diamonds in circulation', e.diamond_in_circulation, 'big'],
    ['accounts', e.accounts], ['banned', e.banned], ['calls since start', e.calls], ['logins', e.logins],
    ['refusals', e.refusals], ['errors (5xx)', e.errors], ['refused writes', e.store_write_failures],
  ]);
  bars($('e-paths'), e.by_path.map((p) => ({ label: p.path, a: p.calls, b: p.refusals + p.errors })), ['calls', 'refusals and errors']);
  bars($('e-flows'), e.operator_flows.map((d) => ({ label: d.day, a: d.money_granted, b: d.money_deducted })), ['granted', 'deducted']);
  bars($('e-spend-money'), e.top_spenders.money.map((s) => ({ label: s.nickname + ' #' + s.user_id, a: s.spent })), ['spent']);
  bars($('e-spend-diamond'), e.top_spenders.diamond.map((s) => ({ label: s.nickname + ' #' + s.user_id, a: s.spent })), ['spent']);
}

// ---- wiring ---------------------------------------------------------------

document.addEventListener('DOMContentLoaded', () => {
  $('login-form').addEventListener('submit', async (ev) => {
    ev.preventDefault();
    try {
      const s = await api('login', { key: $('login-key').value });
      $('login-key').value = '';
      $('notice').hidden = true;
      loggedIn(s);
    } catch (e) { notice(e.message, true); }
  });
  $('logout').addEventListener('click', async () => {
    try { await api('logout', {}); } catch (e) { /* the session is gone either way */ }
    state.csrf = '';
    show('login');
  });
  for (const t of document.querySelectorAll('.tab')) t.addEventListener('click', () => show(t.dataset.view));
  $('search-form').addEventListener('submit', (ev) => {
    ev.preventDefault();
    search($('search-q').value.trim()).catch((e) => notice(e.message, true));
  });
  $('act-item').addEventListener('change', () => { $('act-code-label').hidden = $('act-item').value !== 'code'; });
  $('act-form').addEventListener('submit', (ev) => {
    ev.preventDefault();
    const action = ev.submitter ? ev.submitter.dataset.action : 'grant';
    const item = $('act-item').value === 'code' ? $('act-code').value.trim() : $('act-item').value;
    act(action, { item, amount: $('act-amount').value.trim() }, $('act-reason'));
  });
  $('acct-form').addEventListener('submit', (ev) => {
    ev.preventDefault();
    if (ev.submitter) act(ev.submitter.dataset.action, {}, $('acct-reason'));
  });
  // A live session (a reload) goes straight in.
  api('session').then(loggedIn).catch(() => show('login')).finally(() => { document.body.dataset.ready = '1'; });
});
