// The demo user opens "Maestra de clientes" from the customers menu, creates a
// customer on the company's first sector, saves it with the number the
// company's counter gives, and prints its sheet into the preview.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import { launch, control, idle, toMenu, APP } from '../lib.mjs';

const DATA = process.env.BALEMO_APP_DATA;

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser.close(); });

const sql = (q) => execFileSync('sqlite3', [join(DATA, 'empresa_demo.db'), q]).toString().trim();

test('a customer is created, saved with its number and its sheet printed', async () => {
  sql(`update usuarios set usr_crea_cliente = 'S', usr_modifica_cliente = 'S' where usr_codigo = 'DEMO';
       insert into provincias_pueblos (cia_codigo, pro_codigo, pro_descripcion)
         select '01', 'E2P', 'Provincia e2e' where not exists (select 1 from sectores where cia_codigo = '01');
       insert into sectores (cia_codigo, pro_codigo, sec_codigo, sec_descripcion)
         select '01', 'E2P', 'E2S', 'Sector e2e' where not exists (select 1 from sectores where cia_codigo = '01');
       delete from secuencias where cia_codigo = '01' and sec_codigo = 'CLT';
       insert into secuencias (cia_codigo, sec_codigo, sec_ultimo) values ('01', 'CLT', 99);`);
  const page = await toMenu(browser);
  await page.locator('.tree-row', { has: page.locator('.tree-text b', { hasText: /^Clientes$/ }) }).first().click();
  await page.locator('.tree-text:visible', { hasText: /^Maestra de clientes$/ }).first().click();
  const form = control(page, 'fclientes');
  await form.waitFor();
  await idle(page);
  await form.locator('[data-name="framenavegador1.btnnuevo"]').click();
  await idle(page);
  await form.locator('[data-name="framemaestracliente.datos.editclt_nombres"] input').fill('Cliente Navegador');
  await form.locator('[data-name="framemaestracliente.datos.editclt_apellidos"] input').fill('De Prueba');
  await form.locator('[data-name="framenavegador1.btnguardar"]').click();
  await idle(page);
  assert.equal(await page.locator('.dlg').count(), 0, await page.locator('.dlg').allTextContents().then((t) => t.join(' / ')));
  assert.equal(await form.locator('[data-name="framemaestracliente.editclt_codigo"] input').inputValue(), '100');
  assert.equal(sql("select clt_nombres || '|' || clt_apellidos || '|' || clt_estado from clientes where cia_codigo = '01' and clt_codigo = '100'"),
    'Cliente Navegador|De Prueba|A');

  await form.locator('[data-name="framemaestracliente.btnimprimir"]').click();
  const frame = control(page, 'urlframeimpresion').locator('iframe');
  await frame.waitFor();
  await page.waitForFunction(() => /\.pdf$/.test(
    document.querySelector('[data-name="urlframeimpresion"] iframe')?.getAttribute('src') || ''));
  const src = await frame.getAttribute('src');
  const res = await page.request.get(new URL(src, APP).href);
  assert.equal(res.status(), 200);
  assert.equal((await res.body()).subarray(0, 5).toString(), '%PDF-');
  await page.close();
});
