// The teacher's board: the class's answers as they are stored, live over the class server's
// WebSocket (classroom/class_protocol.hpp), pupils by questions. The server serves this page
// and its data only with the board's secret, which the address carries (?key=); names and
// answers are shown as text, never as markup.
const { tr, trN, filled } = window.kysymoraMessages;

const key = new URLSearchParams(window.location.search).get('key') || '';
const $ = (id) => document.getElementById(id);
const state = { code: '', pupils: new Map(), questions: new Map(), cells: new Map(), sort: 'name', open: false,
  storeOk: true };

// A question is its topic and its text: a pool draws other questions for other pupils.
const questionKey = (a) => `${a.topic}\n${a.question}`;
// A row is a pupil, or one of the two players of a game of two at the pupil's device.
const rowKey = (a) => `${a.pupil}/${a.player}`;

function take(a) {
  const q = questionKey(a);
  if (!state.questions.has(q)) state.questions.set(q, { key: q, topic: a.topic, number: a.number, text: a.question, seen: state.questions.size });
  const r = rowKey(a);
  if (!state.cells.has(r)) state.cells.set(r, new Map());
  // A question answered again (a second game) shows its last answer.
  state.cells.get(r).set(q, a);
}

function rowName(r) {
  const [pupil, player] = r.split('/');
  const name = state.pupils.get(Number(pupil)) || '?';
  return player === '0' ? name : filled(tr('%s, player %s'), name, player);
}

function score(r) {
  let right = 0;
  for (const a of state.cells.get(r).values()) if (a.right) right += 1;
  return right;
}

// Each question's share of right answers, of those who answered it.
function share(q) {
  let answered = 0;
  let right = 0;
  for (const row of state.cells.values()) {
    const a = row.get(q);
    if (!a) continue;
    answered += 1;
    if (a.right) right += 1;
  }
  return { answered, right, share: answered === 0 ? 1 : right / answered };
}

const percent = (s) => `${Math.round(s.share * 100)} %`;

function cell(tag, text, className) {
  const c = document.createElement(tag);
  c.textContent = text;
  if (className) c.className = className;
  return c;
}

function draw() {
  $('title').textContent = filled(tr('Kysymora: class %s'), state.code);
  $('status').textContent = state.open ? filled(trN('%d pupil', '%d pupils', state.pupils.size), state.pupils.size)
    : tr('No connection to the class server: it tries again.');
  $('store').hidden = state.storeOk;
  $('store').textContent = tr('The teacher\'s disk is full: answers are not stored now. The pupils\' pages keep them ' +
    'and send them again; make room on the disk.');
  let questions = [...state.questions.values()];
  if (state.sort === 'hardest') questions.sort((x, y) => share(x.key).share - share(y.key).share || x.seen - y.seen);
  else questions.sort((x, y) => x.seen - y.seen);
  let rows = [...state.cells.keys()];
  for (const id of state.pupils.keys()) if (!rows.some((r) => r.startsWith(`${id}/`))) rows.push(`${id}/0`);
  for (const r of rows) if (!state.cells.has(r)) state.cells.set(r, new Map());
  if (state.sort === 'score') rows.sort((x, y) => score(y) - score(x) || rowName(x).localeCompare(rowName(y)));
  else rows.sort((x, y) => rowName(x).localeCompare(rowName(y)));

  const head = document.createElement('tr');
  head.append(sortable(tr('Pupil'), 'name'), sortable(tr('Score'), 'score'));
  questions.forEach((q, i) => {
    const th = sortable(`${i + 1}. ${q.topic}`, 'hardest');
    th.title = q.text;
    th.append(cell('span', ` ${q.text.length > 40 ? `${q.text.slice(0, 40)}…` : q.text}`, 'given'));
    head.append(th);
  });
  $('grid').tHead.replaceChildren(head);

  const body = document.createDocumentFragment();
  for (const r of rows) {
    const tr_ = document.createElement('tr');
    tr_.append(cell('th', rowName(r)));
    const answers = state.cells.get(r);
    tr_.append(cell('td', `${score(r)} / ${answers.size}`, 'score'));
    for (const q of questions) {
      const a = answers.get(q.key);
      if (!a) {
        tr_.append(cell('td', ''));
        continue;
      }
      const td = cell('td', '', a.right ? 'right' : 'wrong');
      td.append(cell('span', a.right ? '✔' : '✘', 'sign'), cell('span', a.given, 'given'));
      td.title = a.right ? tr('right') : tr('wrong');
      tr_.append(td);
    }
    body.append(tr_);
  }
  $('grid').tBodies[0].replaceChildren(body);

  const foot = document.createElement('tr');
  foot.append(cell('th', tr('Right')), cell('td', ''));
  for (const q of questions) foot.append(cell('td', percent(share(q.key))));
  $('grid').tFoot.replaceChildren(foot);

  $('hardest-heading').textContent = tr('The hardest questions first');
  const hardest = [...state.questions.values()].sort((x, y) => share(x.key).share - share(y.key).share || x.seen - y.seen);
  $('hardest').replaceChildren(...hardest.map((q) => {
    const s = share(q.key);
    return cell('li', `${percent(s)} (${s.right}/${s.answered}) · ${q.topic}: ${q.text}`);
  }));
}

function sortable(text, sort) {
  const th = cell('th', text);
  th.tabIndex = 0;
  th.setAttribute('aria-sort', state.sort === sort ? 'descending' : 'none');
  const choose = () => {
    state.sort = sort;
    $('sort').value = sort;
    draw();
  };
  th.addEventListener('click', choose);
  th.addEventListener('keydown', (e) => { if (e.key === 'Enter' || e.key === ' ') { e.preventDefault(); choose(); } });
  return th;
}

function connect() {
  const socket = new WebSocket(`${window.location.protocol === 'https:' ? 'wss' : 'ws'}://${window.location.host}/board.ws?key=${encodeURIComponent(key)}`);
  socket.addEventListener('open', () => { state.open = true; });
  socket.addEventListener('message', (e) => {
    const m = JSON.parse(e.data);
    if (m.t === 'class') {
      state.code = m.code;
      state.pupils = new Map(m.pupils.map((p) => [p.pupil, p.name]));
      state.questions = new Map();
      state.cells = new Map();
      m.answers.forEach(take);
      state.storeOk = m.store;
    } else if (m.t === 'pupil') {
      state.pupils.set(m.pupil, m.name);
    } else if (m.t === 'answer') {
      take(m);
    } else if (m.t === 'store') {
      state.storeOk = m.ok;
    }
    draw();
    window.kysymoraBoard = { pupils: state.pupils.size, questions: state.questions.size, updates: (window.kysymoraBoard?.updates || 0) + 1 };
  });
  socket.addEventListener('close', () => {
    state.open = false;
    draw();
    setTimeout(connect, 2000);
  });
}

$('download').textContent = tr('Download the results (CSV)');
$('download').href = `../results.csv?key=${encodeURIComponent(key)}`;
$('sort-text').textContent = `${tr('Order')} `;
for (const [value, text] of [['name', tr('by name')], ['score', tr('by score')], ['hardest', tr('hardest questions first')]]) {
  const option = document.createElement('option');
  option.value = value;
  option.textContent = text;
  $('sort').append(option);
}
$('sort').addEventListener('change', () => { state.sort = $('sort').value; draw(); });
draw();
connect();
