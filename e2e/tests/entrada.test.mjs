// A clerk opens the document entry from the menu, keys a line, answers the
// zero-total question and sees the grid; Enter moves between fields.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launch, BASE, control, focused, idle } from '../lib.mjs';

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser.close(); });

// Each test starts its own session (the profile would otherwise keep the cookie).
async function openEntry() {
  await browser.context.clearCookies();
  const page = await browser.context.newPage();
  await page.goto(BASE + '/');
  await page.locator('.tree-text', { hasText: 'Entradas de productos' }).click();
  await control(page, 'editart_codigo').locator('input').waitFor();
  return page;
}

const cell = (page, r, c) => control(page, 'sgdetalle').locator(`td[data-r="${r}"][data-c="${c}"]`);

test('a line of zero total is added after answering Yes', async () => {
  const page = await openEntry();
  const code = control(page, 'editart_codigo').locator('input');
  await code.fill('A003');
  // Leaving the code by clicking OK runs the exit (description, cost) before the click.
  await control(page, 'btnok').click();
  const dlg = page.locator('.dlg');
  await dlg.waitFor();
  assert.equal(await dlg.locator('.dlg-text').textContent(), 'total en cero, desea continuar?');
  await dlg.getByRole('button', { name: 'Sí' }).click();
  await assert.doesNotReject(cell(page, 0, 0).filter({ hasText: 'A003' }).waitFor());
  assert.equal(await cell(page, 0, 1).textContent(), 'Pintura acrílica blanca galón');
  assert.equal(await cell(page, 0, 3).textContent(), '1,150.00');
  assert.equal(await cell(page, 0, 4).textContent(), '0.00');
  // Numbers sit on the right.
  assert.equal(await cell(page, 0, 4).evaluate((td) => getComputedStyle(td).textAlign), 'right');
  await page.close();
});

test('answering No leaves the grid as it was', async () => {
  const page = await openEntry();
  await control(page, 'editart_codigo').locator('input').fill('A001');
  await control(page, 'btnok').click();
  await page.locator('.dlg').getByRole('button', { name: 'No' }).click();
  await page.locator('.dlg').waitFor({ state: 'detached' });
  await page.waitForFunction(() => !document.body.classList.contains('busy'));
  assert.equal(await cell(page, 0, 0).textContent(), '');
  assert.equal(await control(page, 'editart_descripcion').locator('input').inputValue(), 'Cemento gris 42.5 kg');
  await page.close();
});

test('Enter moves to the next field and a typed quantity makes the total', async () => {
  const page = await openEntry();
  const code = control(page, 'editart_codigo').locator('input');
  await code.fill('A001');
  await code.press('Enter');
  const qty = control(page, 'editdti_cantidad').locator('input');
  await assert.doesNotReject(page.waitForFunction(() => document.activeElement?.closest('[data-name]')?.dataset.name === 'editdti_cantidad'));
  await qty.fill('2');
  await qty.press('Enter');
  await page.waitForFunction(() => document.querySelector('[data-name="editdti_total"] input').value === '771.00');
  await control(page, 'btnok').click();
  await cell(page, 0, 0).filter({ hasText: 'A001' }).waitFor();
  assert.equal(await control(page, 'edittotal').locator('input').inputValue(), '771.00');
  await page.close();
});

// The message box keeps the keyboard: Escape or Enter answers it, and then the
// focus goes where the form asked, back to the code.
test('an unknown code shows the message and keeps the focus on the code', async () => {
  for (const key of ['Escape', 'Enter']) {
    const page = await openEntry();
    const code = control(page, 'editart_codigo').locator('input');
    await code.fill('ZZZ');
    await code.press('Tab');
    const dlg = page.locator('.dlg');
    await dlg.waitFor();
    assert.equal(await dlg.locator('.dlg-text').textContent(), 'codigo no encontrado');
    await page.keyboard.press(key);
    await assert.doesNotReject(dlg.waitFor({ state: 'detached' }), key);
    assert.equal(await code.inputValue(), '');
    assert.equal(await focused(page), 'editart_codigo', key);
    await page.close();
  }
});

test('the entry window starts at its first field', async () => {
  const page = await openEntry();
  await idle(page);
  assert.equal(await focused(page), 'cbtipo');
  await page.close();
});

test('Enter in the search box searches there and moves nowhere', async () => {
  const page = await openEntry();
  const search = control(page, 'editbuscar').locator('input');
  await search.click();
  await page.keyboard.type('pintura');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.querySelector('[data-name="editart_codigo"] input').value === 'A003');
  await idle(page);
  assert.equal(await focused(page), 'editbuscar');
  assert.equal(await control(page, 'editart_descripcion').locator('input').inputValue(), 'Pintura acrílica blanca galón');
  await page.close();
});

test('signing out shows that the session has ended', async () => {
  await browser.context.clearCookies();
  const page = await browser.context.newPage();
  await page.goto(BASE + '/');
  await page.locator('.tree-text', { hasText: 'Salir' }).click();
  await page.locator('.ended-card').waitFor();
  assert.match(await page.locator('.ended-card p').textContent(), /La sesión ha terminado/);
  await page.close();
});
