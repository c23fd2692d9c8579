// A credit request is registered from "Registro de solicitudes de créditos"
// with two articles and a personal reference of its customer, listed by
// Monitoreo > "Solicitudes de créditos" while it waits, then started and
// approved from Autorizaciones > "Solicitudes de créditos", after which the
// monitor no longer lists it.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import {
  launch, control, idle, toMenu, demoSql, openItem, closeWindow, registerCreditRequest, approveCreditRequest,
} from '../lib.mjs';

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser.close(); });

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

  const { scr, form } = await registerCreditRequest(page, {
    customer: 'E2ESCR', names: 'Carmen', surnames: 'Solicitud', initial: 100, goods: [[art1, 2], [art2, 1]],
  });
  const ed = (name) => form.locator(`[data-name="framesolicituddecredito.${name}"]`);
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

  await approveCreditRequest(page, 'Carmen', scr);
  assert.equal(demoSql(`select clt_estado || clt_iniciada || usr_codigo_autoriza from solicitud_credito where clt_codigo = '${scr}'`), 'ASDEMO');
  assert.equal(await monitorLists(page), false);
});
