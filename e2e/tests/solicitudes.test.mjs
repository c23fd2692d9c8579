// A credit request is registered from "Registro de solicitudes de créditos"
// with two articles and a personal reference of its customer, listed by
// Monitoreo > "Solicitudes de créditos" while it waits, then started and
// approved from Autorizaciones > "Solicitudes de créditos", after which the
// monitor no longer lists it.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launch, control, idle, toMenu, demoSql, openItem } from '../lib.mjs';

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser.close(); });

// Checks the text of the dialog shown and closes it.
async function answer(page, text) {
  const first = page.locator('.dlg').first();
  await first.waitFor();
  assert.equal(await first.locator('.dlg-text').textContent(), text);
  await first.getByRole('button').first().click();
  await page.locator('.dlg', { hasText: text }).waitFor({ state: 'detached' });
  await idle(page);
}

async function closeWindow(page, form) {
  await form.locator('.win-close').first().click();
  await form.waitFor({ state: 'hidden' });
  await idle(page);
}

// Opens Monitoreo > "Solicitudes de créditos", refreshes it and tells
// whether it lists the request of Carmen; closes it with its "Cerrar".
async function monitorLists(page) {
  await openItem(page, 'Monitoreo', 'Solicitudes de créditos');
  const form = control(page, 'fmonitoreoscr');
  await form.waitFor();
  await idle(page);
  await form.locator('[data-name="fframemonitoreoscr1.btnrefresh"]').click();
  await idle(page);
  const listed = await form.locator('[data-name="fframemonitoreoscr1.UniDBGrid1"] tbody tr', { hasText: 'Carmen' }).count();
  await form.locator('[data-name="fframemonitoreoscr1.UniButton2"]').click();
  await form.waitFor({ state: 'hidden' });
  await idle(page);
  return listed > 0;
}

test('a credit request is registered, started and approved', async () => {
  demoSql(`insert into clientes (cia_codigo, clt_codigo, clt_nombres, clt_apellidos, clt_estado)
             values ('01', 'E2ESCR', 'Carmen', 'Solicitud', 'A');`);
  const [art1, art2] = demoSql("select art_codigo from articulos where cia_codigo = '01' and art_estado = 'A' order by art_codigo limit 2").split('\n');
  const page = await toMenu(browser);

  await openItem(page, 'Solicitudes de créditos', 'Registro de solicitudes de créditos');
  const form = control(page, 'fsolicituddecredito');
  await form.waitFor();
  await idle(page);
  const ed = (name) => form.locator(`[data-name="framesolicituddecredito.${name}"]`);
  await ed('framenavegador1.btnnuevo').click();
  await idle(page);
  await ed('editcodigo_cliente').locator('input').fill('E2ESCR');
  await ed('datos.editclt_nombres').locator('input').fill('Carmen');
  await ed('datos.editclt_apellidos').locator('input').fill('Solicitud');
  await ed('editmonto_inicial').locator('input').fill('100');
  await ed('framenavegador1.btnguardar').click();
  await answer(page, 'Solicitud de crédito grabada.');
  const scr = await ed('editclt_codigo').locator('input').inputValue();
  assert.match(scr, /^\d+$/);

  for (const [art, qty] of [[art1, '2'], [art2, '1']]) {
    await ed('btnaddart').click();
    await idle(page);
    await ed('editart_codigo').locator('input').fill(art);
    await ed('editart_cantidad').locator('input').click();
    await idle(page);
    await ed('editart_cantidad').locator('input').fill(qty);
    await ed('btnmodart').click();
    await idle(page);
  }
  assert.equal(demoSql(`select count(*) from solicitud_credito_articulo where clt_codigo = '${scr}'`), '2');
  assert.equal(demoSql(`select clt_limite_credito = (select sum(art_total) from solicitud_credito_articulo where clt_codigo = '${scr}')
                          from solicitud_credito where clt_codigo = '${scr}'`), '1');

  await ed('UniButton4').click();
  await idle(page);
  await ed('pnlreferencias.navegador.btnnuevo').click();
  await idle(page);
  const cell = (c) => ed('pnlreferencias.grid').locator(`td[data-r="0"][data-c="${c}"] input`);
  await cell(1).fill('Pedro Referencia');
  await cell(1).press('Tab');
  await idle(page);
  await ed('pnlreferencias.navegador.btnguardar').click();
  await idle(page);
  assert.equal(demoSql("select rcl_codigo || ' ' || rcl_nombre from referencias_clientes where clt_codigo = 'E2ESCR'"), '0 Pedro Referencia');
  await closeWindow(page, form);

  // The monitor lists it while it waits.
  assert.equal(await monitorLists(page), true);

  await openItem(page, 'Autorizaciones', 'Solicitudes de créditos');
  const monitor = control(page, 'fautorizacionsolicitudesdecreditos');
  await monitor.waitFor();
  await idle(page);
  await monitor.locator('[data-name="UniSpeedButton1"]').click();
  await idle(page);
  await monitor.locator('[data-name="gridtransacciones"] tbody tr', { hasText: 'Carmen' }).click();
  await idle(page);
  await monitor.locator('.tabs > .tab', { hasText: 'Datos de la solicitud de crédito' }).click();
  await idle(page);
  assert.equal(await monitor.locator('[data-name="framescr.editclt_codigo"] input').inputValue(), scr);
  for (const button of ['btniniciar', 'btnaprobar']) {
    await monitor.locator(`[data-name="${button}"]`).click();
    await idle(page);
    await monitor.locator('[data-name="frameproceso.btnAceptar"]').click();
    await answer(page, 'proceso terminado');
  }
  assert.equal(demoSql(`select clt_estado || clt_iniciada || usr_codigo_autoriza from solicitud_credito where clt_codigo = '${scr}'`), 'ASDEMO');
  await closeWindow(page, monitor);
  assert.equal(await monitorLists(page), false);
});
